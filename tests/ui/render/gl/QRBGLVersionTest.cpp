/*
 * Checks how a GL version text becomes a major and minor number and which versions pass the
 * compositor's 3.3 gate, sending each table row through both functions.
 */
#include "ui/render/gl/QRBGLVersion.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
struct VersionCase
{
    const char* text;
    // Empty when the text does not begin with a digit or its number is too large to hold; such a
    // text also fails the gate.
    std::optional<QRBGLVersion> version;
    bool usable;
};

class GLVersionGate : public testing::TestWithParam<VersionCase>
{};

TEST_P(GLVersionGate, ParsesTheLeadingNumberAndGatesAtThreePointThree)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(parseGLVersion(c.text), c.version);
    EXPECT_EQ(meetsCompositorGLVersion(c.text), c.usable);
}

// Major counts before minor: 10.0 passes although its minor is 0. A missing minor is taken as 0,
// so "4" passes and "3." does not.
const VersionCase versionCases[] = {
    {"4.5 (Core Profile) Mesa 22.3.6", QRBGLVersion{4, 5}, true},
    {"4.6.0 NVIDIA 535.54.03", QRBGLVersion{4, 6}, true},
    {"3.3.0", QRBGLVersion{3, 3}, true},
    {"3.2.0 Vendor", QRBGLVersion{3, 2}, false}, // the shaders are GLSL 3.30
    {"3.1.0 Vendor", QRBGLVersion{3, 1}, false},
    {"2.1 Mesa 22.3.6", QRBGLVersion{2, 1}, false},
    {"10.0", QRBGLVersion{10, 0}, true},
    {"4", QRBGLVersion{4, 0}, true},
    {"3.", QRBGLVersion{3, 0}, false},
    {"OpenGL ES 3.2 Mesa 22.3.6", std::nullopt, false},
    {"", std::nullopt, false},
    {" 4.5", std::nullopt, false}, // cut at the first blank: nothing is left
    {"x4.5", std::nullopt, false},
    {"99999999999999999999.0", std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(VersionTexts, GLVersionGate, testing::ValuesIn(versionCases));
} // namespace
