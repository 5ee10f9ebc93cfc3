#pragma once

#include "core/i18n/QRBLanguage.h"
#include "core/i18n/QRBSharedHolder.h"

#include <nlohmann/json.hpp>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// The process-wide vector-drawing document: one JSON value that the drawing code reads by member
// ("param-labels" / index / language code, ...). The value is immutable once published; a change
// (a localisation merge) publishes a whole new value, and readers keep the one they loaded for as
// long as they hold it. Any thread.
//
// This holds only what the localisation loader needs; the drawing lookups belong to the UI layer.
struct QRDrawingJSON
{
    using Value = nlohmann::json;

    QRDrawingJSON() : QRDrawingJSON(Value::object()) {}
    explicit QRDrawingJSON(Value initial) : json(std::make_shared<const Value>(std::move(initial))) {}

    QRDrawingJSON(const QRDrawingJSON&) = delete;
    QRDrawingJSON& operator=(const QRDrawingJSON&) = delete;

    std::shared_ptr<const Value> load() const { return json.load(std::memory_order_acquire); }
    void store(std::shared_ptr<const Value> value) { json.store(std::move(value), std::memory_order_release); }

    // Guards the one read of the localisation file (QRBLocalisation::ensureLoaded), whose bytes
    // are then kept in localisationFile (empty when there was none to use). A concurrent caller
    // waits until the first has finished.
    std::once_flag localisationOnce;
    std::string localisationFile;

    // One merge of each language's entries from those bytes; the last flag serves a value outside
    // the languages. Merges of different languages take turns under mergeLock, so that none
    // publishes over another's.
    std::array<std::once_flag, QRBLanguage::languageCount + 1> languageOnce;
    std::mutex mergeLock;

    std::atomic<std::shared_ptr<const Value>> json;
};

// The holder's document, or a new one parsed from the embedded drawing layout ("code.json").
std::shared_ptr<QRDrawingJSON> getSharedDrawingJson(QRBSharedHolder<QRDrawingJSON>& holder);

// The process-wide document: getSharedDrawingJson on one holder made on first use. It lives as
// long as anyone holds it (the processors that showed an editor, controls, painters, panels), so
// it is parsed again only after every holder has let go.
std::shared_ptr<QRDrawingJSON> getCurrentDrawingJson();

// The JSON value of a gzip stream (RFC 1952) of UTF-8 (or BOM-marked UTF-16) JSON text, read up to
// its first zero byte. Null when the stream cannot be decompressed, is not JSON, is nested deeper
// than maxDrawingJsonDepth or inflates to more than maxInflatedJsonBytes. Never throws for bad
// input.
nlohmann::json parseGzippedJson(const void* bytes, std::size_t count);

// The text parseGzippedJson parses: the inflated stream as UTF-8, up to its first zero byte.
// Nothing when the stream cannot be decompressed, is empty or inflates to more than
// maxInflatedJsonBytes. Never throws for bad input.
std::optional<std::string> inflateGzippedText(const void* bytes, std::size_t count);

// The drawing document's deepest entries (a choice text's drawing items, their styles) lie about
// 10 deep; deeper text is refused, so that the copies and merges of the document stay shallow.
inline constexpr std::size_t maxDrawingJsonDepth = 32;
// Drawn texts of every language are a few MB; a larger table would cost hundreds of MB parsed.
inline constexpr std::size_t maxInflatedJsonBytes = std::size_t{32} << 20;
