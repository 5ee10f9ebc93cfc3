/*
 * Draws textures as quads from one static vertex array and one small program. The constructor
 * uploads the unit quad once and looks the uniforms up in a fixed order; drawTexture walks the
 * same order through uniformCursor, so both must change together. The caller sets viewportWidth
 * and viewportHeight before drawing, because they start at 0 and the vertex stage divides by them.
 * Program, texture and vertex array stay bound after a draw.
 */
#include "ui/render/gl/SingleQuadRender.h"

#include "ui/render/gl/QRBGLStateSaver.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <cmath>
#include <cstdint>

using namespace juce::gl;

namespace
{
// The unit quad: corner (0, 0) is the quad's top-left, (1, -1) its bottom-right; texture coordinate
// (0, 0) lands on the top-left corner, so row 0 of an uploaded texture is drawn at the top.
constexpr std::array<float, 12> quadPositions = {0.0f, 0.0f,  0.0f, 1.0f, -1.0f, 0.0f,
                                                 0.0f, -1.0f, 0.0f, 1.0f, 0.0f,  0.0f};
constexpr std::array<float, 8> quadTexCoords = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
// Two triangles share the diagonal from corner 0 to corner 1. Both wind clockwise with y up, so
// face culling with GL's default front face would drop them.
constexpr std::array<uint32_t, 6> quadIndices = {0, 1, 2, 0, 3, 1};

constexpr GLsizeiptr positionBytes = sizeof(quadPositions);
constexpr GLsizeiptr texCoordBytes = sizeof(quadTexCoords);
static_assert(positionBytes == 48 && texCoordBytes == 32);
} // namespace

SingleQuadRender::SingleQuadRender()
{
    QRBGLStateSaver saver;
    saver.save({GL_VERTEX_ARRAY_BINDING, GL_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER_BINDING});

    shader = std::make_shared<Shader>(quadVertexShaderSource, quadFragmentShaderSource);
    // The order here fixes the meaning of each entry of locations.
    const char* const uniformNames[] = {"Loc", "ViewportSize", "TextureOffset", "TextureScale", "ExtraAlpha"};
    for (std::size_t i = 0; i < shader->locations.size(); ++i)
        shader->locations[i] = shader->getLocation(uniformNames[i]);

    // The element buffer's name is held only by the vertex array.
    GLuint elementBuffer = 0;
    glGenBuffers(1, &elementBuffer);
    glGenBuffers(1, &vertexBuffer);
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, positionBytes + texCoordBytes, nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, positionBytes, quadPositions.data());
    glBufferSubData(GL_ARRAY_BUFFER, positionBytes, texCoordBytes, quadTexCoords.data());
    // The element buffer binding is part of the vertex array's state, so it has to be made while
    // vertexArray is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadIndices), quadIndices.data(), GL_STATIC_DRAW);

    const GLint position = glGetAttribLocation(shader->id, "position");
    // A location is -1 when the program did not link or lacks the attribute; cast to GLuint it
    // would be an invalid index.
    if (position >= 0)
    {
        glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(static_cast<GLuint>(position));
        const GLint texCoord = glGetAttribLocation(shader->id, "texcoord_in");
        if (texCoord >= 0)
        {
            // Stride 0 means tightly packed, and the pointer argument is a byte offset into the
            // bound buffer: the coordinates start after the 48 bytes of positions.
            glVertexAttribPointer(static_cast<GLuint>(texCoord), 2, GL_FLOAT, GL_FALSE, 0,
                                  reinterpret_cast<const void*>(static_cast<std::uintptr_t>(positionBytes)));
            glEnableVertexAttribArray(static_cast<GLuint>(texCoord));
        }
    }
}

void SingleQuadRender::drawTexture(QRBTexture& t)
{
    if (t.id == 0)
        return;

    // The glUniform calls below write to the program in use, so this comes first.
    glUseProgram(shader->id);
    shader->uniformCursor = 0;
    const auto next = [this] { return shader->locations[static_cast<std::size_t>(shader->uniformCursor++)]; };
    const auto viewportW = static_cast<float>(viewportWidth);
    const auto viewportH = static_cast<float>(viewportHeight);
    // Loc.y is the top edge measured from the bottom: in a 600 pixel high target at targetY 0, t.y
    // = 100 gives 500, and a height of 50 puts the lower corners at 450.
    glUniform4f(next(), t.x - targetX, viewportH - (t.y - targetY), t.drawWidth, t.drawHeight);
    glUniform2f(next(), viewportW, viewportH);
    glUniform2f(next(), t.sourceX / static_cast<float>(t.width), t.sourceY / static_cast<float>(t.height));
    glUniform3f(next(), 1.0f, 1.0f, t.flipY != 0 ? 1.0f : 0.0f);
    glUniform1f(next(), t.alpha);

    // texSampler is not set here and keeps its GLSL default of 0, hence unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t.id);
    const bool texelPerPixel = t.x == std::floor(t.x) && t.y == std::floor(t.y) &&
                               t.drawWidth == static_cast<float>(t.width) &&
                               t.drawHeight == static_cast<float>(t.height) && targetX == std::floor(targetX) &&
                               targetY == std::floor(targetY);
    const uint8_t linear = texelPerPixel ? 0 : 1;
    // The filter is stored in the texture object, so it is set only on a change, and only after t
    // has been bound.
    if (t.linearFiltering != linear)
    {
        const GLint filter = linear != 0 ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        t.linearFiltering = linear;
    }
    glBindVertexArray(vertexArray);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadIndices.size()), GL_UNSIGNED_INT, nullptr);
}
