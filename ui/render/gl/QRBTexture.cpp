#include "ui/render/gl/QRBTexture.h"

#include "ui/render/gl/QRBGLStateSaver.h"

#include <juce_opengl/juce_opengl.h>

using namespace juce::gl;

QRBTexture::QRBTexture(int32_t widthIn, int32_t heightIn)
    : width(widthIn), height(heightIn), drawWidth(static_cast<float>(widthIn)), drawHeight(static_cast<float>(heightIn))
{
    QRBGLStateSaver saver;
    saver.save({GL_TEXTURE_BINDING_2D});
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}

void QRBTexture::upload(const void* pixels, float xIn, float yIn)
{
    {
        QRBGLStateSaver saver;
        saver.save({GL_TEXTURE_BINDING_2D});
        glBindTexture(GL_TEXTURE_2D, id);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    }
    x = xIn;
    y = yIn;
}

void QRBTexture::release()
{
    if (id == 0)
        return;
    glDeleteTextures(1, &id);
    id = 0;
}
