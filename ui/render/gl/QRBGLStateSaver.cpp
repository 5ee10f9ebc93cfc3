/*
 * Reads the requested GL bindings into a map and binds them again on restore, which the destructor
 * calls unless restoreOnDestroy is off.
 */
#include "ui/render/gl/QRBGLStateSaver.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>

using namespace juce::gl;

QRBGLStateSaver::~QRBGLStateSaver()
{
    if (restoreOnDestroy)
        restore();
}

void QRBGLStateSaver::save(std::initializer_list<uint32_t> names)
{
    saved.clear();
    for (const uint32_t name : names)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        saved[name] = value;
    }
}

void QRBGLStateSaver::restore()
{
    // The map's ascending order matters: the element-array-buffer binding belongs to the bound
    // vertex array, so the vertex array must come back first or the buffer would be attached to
    // another one.
    for (const auto& [name, value] : saved)
    {
        const auto binding = static_cast<GLuint>(std::max(value, 0));
        switch (name)
        {
            case GL_TEXTURE_BINDING_2D: glBindTexture(GL_TEXTURE_2D, binding); break;
            case GL_VERTEX_ARRAY_BINDING: glBindVertexArray(binding); break;
            case GL_ARRAY_BUFFER_BINDING: glBindBuffer(GL_ARRAY_BUFFER, binding); break;
            case GL_ELEMENT_ARRAY_BUFFER_BINDING: glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, binding); break;
            case GL_FRAMEBUFFER_BINDING: glBindFramebuffer(GL_FRAMEBUFFER, binding); break;
            default: break;
        }
    }
}
