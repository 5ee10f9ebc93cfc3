/*
 * Gathers the sections into one JSON object, seals it with a digest of its own text and packs
 * bytes as a gzip stream. The digest is taken over the serialised members, so it has to follow all
 * of them, and packing works on any string and knows nothing of the document.
 */
#include "tools/gen-drawing-doc/DrawingDocument.h"

#include "tools/gen-drawing-doc/Sections.h"

#include "dsp/resources/LRKMD5.h"

#include <zlib.h>

#include <stdexcept>

namespace lrk::drawing
{
nlohmann::json buildDocument(TextShaper& shaper)
{
    const Labeller english{shaper, "en", {}};
    nlohmann::json doc = nlohmann::json::object();
    doc["bg"] = mainBackground(shaper);
    doc["bg-adv"] = advancedBackground(shaper);
    doc["clump-labels"] = mainCaptions(english);
    doc["clump-labels-adv"] = advancedCaptions(english);
    doc["param-labels"] = parameterLabels(english);
    doc["param-bgs"] = parameterBackgrounds(shaper);
    doc["param-string-translations"] = parameterStringTranslations(english);
    // The read-out strip has no buttons in this product.
    doc["hud-controls"] = nlohmann::json::object();
    doc["flags"] = {{"arm", nlohmann::json::array()}};
    // The right side is evaluated before doc["md5"] creates the member, so the digest does not
    // cover itself. A member added after this line would not be covered either.
    doc["md5"] = documentDigest(doc);
    return doc;
}

std::string documentDigest(const nlohmann::json& documentWithoutDigest)
{
    const std::string text = documentWithoutDigest.dump();
    LRKMD5 md5;
    md5.update(text.data(), text.size());
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t b : md5.finish())
    {
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

std::vector<unsigned char> gzipNamed(const std::string& bytes, const std::string& fileName)
{
    z_stream z{};
    // Window bits 15 + 16: a gzip wrapper.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: cannot initialise zlib");
    // zlib wants a zero-terminated name and keeps only the pointer, so this buffer has to live
    // until deflate() has written the header.
    std::vector<Bytef> name(fileName.begin(), fileName.end());
    name.push_back(0);
    gz_header header{};
    header.name = name.data();
    header.time = 0;
    header.os = 3; // Unix
    deflateSetHeader(&z, &header);
    // deflate() is called once with Z_FINISH, so the buffer must hold the whole stream, header and
    // name included.
    std::vector<unsigned char> out(deflateBound(&z, static_cast<uLong>(bytes.size())) + 64 + name.size());
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const std::size_t produced = out.size() - z.avail_out;
    // The zlib state is released before the result is checked, so a failed compression frees it
    // too.
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("gzip: compression did not finish");
    out.resize(produced);
    return out;
}
} // namespace lrk::drawing
