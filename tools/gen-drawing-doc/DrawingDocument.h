#pragma once

#include "tools/gen-drawing-doc/TextOutline.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace lrk::drawing
{
// The whole document, "md5" included: the hex MD5 of the compact text of every other member
// (nlohmann::json::dump() of the document without "md5").
nlohmann::json buildDocument(TextShaper& shaper);

std::string documentDigest(const nlohmann::json& documentWithoutDigest);

// A gzip stream (RFC 1952) whose header names the file and carries no modification time.
std::vector<unsigned char> gzipNamed(const std::string& bytes, const std::string& fileName);
} // namespace lrk::drawing
