/*
 * Keeps a stack of render targets and the list of GL objects to free. Each push or pop points GL
 * and the renderer at the target now on top, and the pop that empties the stack restores the saved
 * bindings and frees flagged objects. releaseAll frees the registered objects regardless of their
 * flags.
 */
#include "ui/render/gl/QuadCompositor.h"

#include "ui/render/gl/QRBCurrentGLContext.h"

#include <juce_opengl/juce_opengl.h>

#include <algorithm>

using namespace juce::gl;

std::unique_ptr<QuadCompositor> QuadCompositor::create() { return std::unique_ptr<QuadCompositor>(new QuadCompositor); }

QuadCompositor::QuadCompositor() : renderer(std::make_shared<SingleQuadRender>())
{
    // The compositor may be dropped on a thread without the context; what a frame saved is
    // restored by its last pop, never by the destructor.
    savedState.restoreOnDestroy = false;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    maxTextureSize = size;
}

void QuadCompositor::bind(const QRBRenderTarget& target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    const auto width = static_cast<int32_t>(target.width);
    const auto height = static_cast<int32_t>(target.height);
    glViewport(0, 0, width, height);
    // The renderer's offset and size must change together with the GL viewport, or quads would be
    // placed for the previous target.
    renderer->targetX = target.x;
    renderer->targetY = target.y;
    renderer->viewportWidth = width;
    renderer->viewportHeight = height;
}

void QuadCompositor::pushRenderTarget(QRBRenderTarget* target)
{
    savedState.save({GL_VERTEX_ARRAY_BINDING, GL_TEXTURE_BINDING_2D});
    // A null target leaves the current framebuffer bound but still takes a stack entry, so that
    // pops match pushes.
    if (target != nullptr)
        bind(*target);
    targets.push_back(target);
}

void QuadCompositor::popRenderTarget()
{
    if (targets.empty())
        return;
    targets.pop_back();
    if (!targets.empty())
    {
        if (targets.back() != nullptr)
            bind(*targets.back());
        return;
    }

    savedState.restore();
    // Saving an empty list clears the map, so old bindings cannot be restored later.
    savedState.save({});
    std::erase_if(releasables, [](const std::shared_ptr<QRBGPUReleasable>& object) {
        // The acquire load pairs with the release store in markTextureReleased, which may run on
        // another thread.
        if (object->released.load(std::memory_order_acquire) == 0)
            return false;
        object->release();
        return true;
    });
}

void QuadCompositor::registerReleasable(std::shared_ptr<QRBGPUReleasable> object)
{
    if (object != nullptr)
        releasables.push_back(std::move(object));
}

void QuadCompositor::releaseAll()
{
    for (const auto& object : releasables)
        object->release();
    releasables.clear();
    if (renderer->vertexArray != 0)
        glDeleteVertexArrays(1, &renderer->vertexArray);
    if (renderer->vertexBuffer != 0)
        glDeleteBuffers(1, &renderer->vertexBuffer);
    // Zeroed names keep a second call from deleting them again.
    renderer->vertexArray = 0;
    renderer->vertexBuffer = 0;
}

void releaseGLTextureAndFramebuffer(QRBGLTexturePair& pair)
{
    // Without a context the names are kept, so a later call with one can still delete them.
    if (hasCurrentGLContext())
    {
        if (pair.texture != 0)
            glDeleteTextures(1, &pair.texture);
        if (pair.framebuffer != 0)
            glDeleteFramebuffers(1, &pair.framebuffer);
        pair.texture = 0;
        pair.framebuffer = 0;
    }
    pair.width = 0;
    pair.height = 0;
}
