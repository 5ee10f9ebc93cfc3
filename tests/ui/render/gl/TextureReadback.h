#pragma once

#include "ui/render/gl/QRBTexture.h"

#include <juce_opengl/juce_opengl.h>

#include <cstdint>
#include <vector>

namespace lrk::test
{
// The texture's texels read back through a framebuffer, as 0xAARRGGBB words, top row first. GL
// thread with a context current.
inline std::vector<uint32_t> texelsOf(const QRBTexture& texture)
{
    using namespace juce::gl;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.id, 0);
    std::vector<uint32_t> texels(static_cast<std::size_t>(texture.width * texture.height));
    glReadPixels(0, 0, texture.width, texture.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return texels;
}
} // namespace lrk::test
