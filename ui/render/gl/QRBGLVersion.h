#pragma once

#include <compare>
#include <optional>
#include <string_view>

// The OpenGL version gate of the compositor. Its shaders are GLSL 3.30, so it needs OpenGL 3.3: a
// 3.2 context would accept the frame and leave the window blank when the shaders fail to compile.
struct QRBGLVersion
{
    int major = 0;
    int minor = 0;

    auto operator<=>(const QRBGLVersion&) const = default;
};

inline constexpr QRBGLVersion compositorMinimumGLVersion{3, 3};

// The version a GL_VERSION text starts with, the text being cut at its first blank: "4.5 (Core
// Profile) Mesa 22.3.6" gives 4.5, "3.1.0 Vendor" gives 3.1, "4" gives 4.0. Nothing when the text
// does not start with a number (an OpenGL ES text "OpenGL ES 3.2 ..." among them).
std::optional<QRBGLVersion> parseGLVersion(std::string_view versionText);

// True for a text whose version is 3.3 or later.
bool meetsCompositorGLVersion(std::string_view versionText);

// GL render thread, with the context current: reads GL_VERSION and applies the gate. False
// without a version text.
bool currentContextMeetsCompositorGLVersion();
