/*
 * Parses the front of a GL_VERSION text into major and minor numbers and compares them with the
 * compositor's minimum.
 */
#include "ui/render/gl/QRBGLVersion.h"

#include <juce_opengl/juce_opengl.h>

#include <charconv>

namespace
{
// Reads a run of decimal digits at the front of text; nothing when there is none or it overflows.
std::optional<int> readNumber(std::string_view& text)
{
    int value = 0;
    // from_chars also accepts a minus sign, so callers check for a leading digit first.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}
} // namespace

std::optional<QRBGLVersion> parseGLVersion(std::string_view text)
{
    // Without a blank, find gives npos and the whole text stays. For "4.5 (Core", "4.5" is left:
    // major takes 4, the dot is dropped, minor takes 5.
    text = text.substr(0, text.find(' '));
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;

    const auto major = readNumber(text);
    if (!major.has_value())
        return std::nullopt;
    QRBGLVersion version{*major, 0};
    // A missing or unreadable minor number leaves 0, so "4." gives 4.0.
    if (!text.empty() && text.front() == '.')
    {
        text.remove_prefix(1);
        if (!text.empty() && text.front() >= '0' && text.front() <= '9')
            if (const auto minor = readNumber(text))
                version.minor = *minor;
    }
    return version;
}

bool meetsCompositorGLVersion(std::string_view versionText)
{
    const auto version = parseGLVersion(versionText);
    // Major is compared before minor: 4.0 passes, 3.2 does not.
    return version.has_value() && *version >= compositorMinimumGLVersion;
}

bool currentContextMeetsCompositorGLVersion()
{
    const auto* text = reinterpret_cast<const char*>(juce::gl::glGetString(juce::gl::GL_VERSION));
    return text != nullptr && meetsCompositorGLVersion(text);
}
