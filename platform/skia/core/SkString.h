/*
 * Wraps std::string and turns a null C string into an empty one in the constructors and in the
 * single-argument set and append. Sizes and comparisons work on bytes, not on characters.
 */
#pragma once
// UTF-8 string value.
#include <cstring>
#include <string>

class SkString
{
public:
    SkString() = default;
    explicit SkString(const char* text) : s(text ? text : "") {}
    // The length is explicit, so text need not be terminated and may contain zero bytes, at which
    // readers of c_str() would stop.
    SkString(const char* text, size_t len) : s(text ? std::string(text, len) : std::string()) {}
    explicit SkString(const std::string& text) : s(text) {}
    explicit SkString(std::string_view text) : s(text) {}

    const char* c_str() const { return s.c_str(); }
    const char* data() const { return s.data(); }
    size_t size() const { return s.size(); }
    bool isEmpty() const { return s.empty(); }
    bool equals(const SkString& other) const { return s == other.s; }
    bool equals(const char* text) const { return s == (text ? text : ""); }
    // Searching backwards from position 0 tests only the start and avoids scanning the whole
    // string. An empty prefix matches; prefix must not be null.
    bool startsWith(const char* prefix) const { return s.rfind(prefix, 0) == 0; }
    void set(const char* text) { s = text ? text : ""; }
    void set(const char* text, size_t len) { s.assign(text, len); }
    void append(const char* text) { s += text ? text : ""; }
    void append(const char* text, size_t len) { s.append(text, len); }
    void append(const SkString& other) { s += other.s; }
    void reset() { s.clear(); }
    const std::string& str() const { return s; }

    friend bool operator==(const SkString& a, const SkString& b) { return a.s == b.s; }
    friend bool operator!=(const SkString& a, const SkString& b) { return a.s != b.s; }
    friend bool operator<(const SkString& a, const SkString& b) { return a.s < b.s; }

private:
    std::string s;
};
