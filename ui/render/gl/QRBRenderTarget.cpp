/*
 * Pairs a framebuffer with the colour texture it draws into: the constructor makes or adopts the
 * framebuffer, allocate attaches a new texture, and release frees what is owned.
 */
#include "ui/render/gl/QRBRenderTarget.h"

#include "ui/render/gl/QRBGLStateSaver.h"

#include <juce_opengl/juce_opengl.h>

using namespace juce::gl;

QRBRenderTarget::QRBRenderTarget(float xIn, float yIn, float widthIn, float heightIn)
    : ownsFramebuffer(1), x(xIn), y(yIn), width(widthIn), height(heightIn)
{
    glGenFramebuffers(1, &framebuffer);
}

QRBRenderTarget::QRBRenderTarget(uint32_t existingFramebuffer, float xIn, float yIn, float widthIn, float heightIn)
    : framebuffer(existingFramebuffer), x(xIn), y(yIn), width(widthIn), height(heightIn)
{}

void QRBRenderTarget::allocate()
{
    if (framebuffer == 0)
        return;

    // Puts the caller's framebuffer binding back when allocate returns.
    QRBGLStateSaver saver;
    saver.save({GL_FRAMEBUFFER_BINDING});
    if (texture != nullptr)
    {
        texture->release();
        texture.reset();
    }
    texture = std::make_shared<QRBTexture>(static_cast<int32_t>(width), static_cast<int32_t>(height));
    texture->x = x;
    texture->y = y;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The texture constructor has already made the storage, so it can be attached at once.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->id, 0);
    texture->flipY = 1;
}

void QRBRenderTarget::release()
{
    // An adopted framebuffer is neither deleted nor forgotten. An owned one is set to 0, so a
    // second release does nothing.
    if (ownsFramebuffer != 0 && framebuffer != 0)
    {
        glDeleteFramebuffers(1, &framebuffer);
        framebuffer = 0;
    }
    if (texture != nullptr)
    {
        texture->release();
        texture.reset();
    }
}
