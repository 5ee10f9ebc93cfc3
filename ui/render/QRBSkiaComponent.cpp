/*
 * Message-thread side of a drawn component, and the Scaffold state through which it meets the
 * render thread. For a frame, collectChildren and makeRenderRecord call each other down the
 * component tree and build nested records by value; applyRenderRecord then walks the same nesting
 * and copies each record into its own Scaffold. Painters and palettes travel separately, as
 * atomically swapped shared pointers, so a reader keeps the object it loaded while a writer
 * publishes the next. Layer fades run on atomic flags: invalidateLayer raises them, and
 * updateLayers reports finished runs and clears the one-frame flags.
 */
#include "ui/render/QRBSkiaComponent.h"

#include "ui/render/QRBColorPalette.h"
#include "ui/render/QRBLookAndFeelWrapper.h"
#include "ui/render/gl/QRBRenderTarget.h"
#include "ui/render/gl/QRBTexture.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

QRBSkiaComponent::QRBSkiaComponent() : scaffold(std::make_shared<Scaffold>()) { setOpaque(true); }

QRBSkiaComponent::~QRBSkiaComponent() = default;

void QRBSkiaComponent::setPainter(std::shared_ptr<PainterBase> painter)
{
    // The painter is published before the redraw flag is raised. In the other order the render
    // thread could take the flag, paint with the old painter and leave the new one waiting for
    // another request.
    scaffold->painter.store(std::move(painter), std::memory_order_release);
    markNeedsRedraw();
}

void QRBSkiaComponent::markNeedsRedraw() { scaffold->needsRedraw.exchange(1, std::memory_order_acq_rel); }

uint32_t QRBSkiaComponent::getColour(int32_t colourId) const { return scaffold->getColour(colourId); }

namespace
{
// Scaling of the ancestors' transforms: the product of 1 / sqrt(|det|) over every ancestor that has
// one. A singular transform (det 0) has no scale to take out and is skipped.
float ancestorScaleFactor(const juce::Component& component)
{
    float factor = 1.0f;
    for (const juce::Component* a = component.getParentComponent(); a != nullptr; a = a->getParentComponent())
    {
        if (!a->isTransformed())
            continue;
        const juce::AffineTransform t = a->getTransform();
        // The determinant is the area scale, so its root is the length scale: an ancestor scaled
        // by 2 has determinant 4 and halves the factor. Pure moves and rotations give 1 and change
        // nothing; abs covers mirrored transforms.
        const float determinant = std::abs(t.mat00 * t.mat11 - t.mat01 * t.mat10);
        if (determinant > 0.0f && std::isfinite(determinant))
            factor /= std::sqrt(determinant);
    }
    return factor;
}

int32_t focusStateOf(const juce::Component& component)
{
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return 0;
    if (focused == &component)
        return 1;
    return component.isParentOf(focused) ? 2 : 0;
}
} // namespace

QRBSkiaComponent::RenderRecord QRBSkiaComponent::makeRenderRecord(juce::Rectangle<float> clip) const
{
    RenderRecord record;
    collectChildren(record.children, *this, clip);

    // Outside an editor the origin falls back to screen coordinates.
    const auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    const juce::Point<float> origin = editor != nullptr ? editor->getLocalPoint(this, juce::Point<float>())
                                                        : localPointToGlobal(juce::Point<float>());
    record.editorPosition = origin * ancestorScaleFactor(*this);

    record.focusState = focusStateOf(*this);
    record.alpha = getAlpha();
    record.bounds = getBounds();
    record.clip = clip;
    record.visible = isVisible();
    record.scaffold = scaffold;
    return record;
}

void collectChildren(std::vector<QRBSkiaComponent::RenderRecord>& out, const juce::Component& parent,
                     std::optional<juce::Rectangle<float>> clip)
{
    const juce::Rectangle<float> parentClip = clip.value_or(juce::Rectangle<float>(
        0.0f, 0.0f, static_cast<float>(parent.getWidth()), static_cast<float>(parent.getHeight())));

    for (const juce::Component* child : parent.getChildren())
    {
        if (!child->isVisible())
            continue;

        // The parent's clip is moved into the child's coordinates and cut to the child's size.
        // With a 200 x 100 parent and a 100 x 50 child at (150, 20), local is (-150, -20, 200,
        // 100) and the child's clip becomes (0, 0, 50, 50).
        const juce::Rectangle<float> local = child->getLocalArea(&parent, parentClip);
        const float x0 = std::max(0.0f, local.getX());
        const float y0 = std::max(0.0f, local.getY());
        const float w = std::min(static_cast<float>(child->getWidth()), local.getRight()) - x0;
        const float h = std::min(static_cast<float>(child->getHeight()), local.getBottom()) - y0;
        if (w <= 0.0f || h <= 0.0f)
            continue;

        const juce::Rectangle<float> childClip(x0, y0, w, h);
        // A Skia child collects its own descendants into its record, so the walk ends here for
        // this list; a plain one passes the same list down.
        if (const auto* skia = dynamic_cast<const QRBSkiaComponent*>(child))
            out.push_back(skia->makeRenderRecord(childClip));
        else
            collectChildren(out, *child, childClip);
    }
}

QRBSkiaComponent::Scaffold::Scaffold() : Scaffold(getSharedLookAndFeel()) {}

QRBSkiaComponent::Scaffold::Scaffold(std::shared_ptr<QRBLookAndFeel> lookAndFeelIn)
    : lookAndFeel(std::move(lookAndFeelIn))
{}

QRBSkiaComponent::Scaffold::~Scaffold()
{
    markTextureReleased(texture);
    markTextureReleased(renderTarget);
}

void QRBSkiaComponent::Scaffold::applyRenderRecord(const RenderRecord& record)
{
    // The record's scaffold is left out because a Scaffold holding a reference to itself would
    // never be freed. The copied children do hold theirs, so a removed child's Scaffold can live
    // until the next record replaces this list.
    applied.alpha = record.alpha;
    applied.visible = record.visible;
    applied.focusState = record.focusState;
    applied.bounds = record.bounds;
    applied.editorPosition = record.editorPosition;
    applied.clip = record.clip;
    applied.children = record.children;

    for (const RenderRecord& child : record.children)
        if (child.scaffold != nullptr)
            child.scaffold->applyRenderRecord(child);
}

uint32_t QRBSkiaComponent::Scaffold::getColour(int32_t colourId) const
{
    if (hasOwnPalette.load(std::memory_order_acquire))
        if (const auto own = palette.load(std::memory_order_acquire))
            if (const auto found = own->findColour(colourId); found.found)
                return found.colour;
    if (lookAndFeel != nullptr)
        return lookAndFeel->palette.findColour(colourId).colour;
    return 0;
}

void QRBSkiaComponent::Scaffold::setColour(int32_t colourId, uint32_t argb)
{
    // The lock covers everything from load to store. Otherwise two writers adding different ids
    // could both extend the same old list, and the later store would lose the other's colour.
    const std::lock_guard<std::mutex> guard(colourLock);
    const auto own = palette.load(std::memory_order_acquire);
    if (own != nullptr)
    {
        if (const auto found = own->findColour(colourId); found.found)
        {
            if (found.colour != argb)
                own->setColour(colourId, argb);
            return;
        }
    }

    // A new id goes into a fresh copy, never into the published palette, which readers may be
    // searching.
    QRBColourList list = own != nullptr ? own->exportColours() : QRBColourList{};
    list.emplace_back(colourId, argb);
    palette.store(std::make_shared<QRBColorPalette>(std::move(list)), std::memory_order_release);
    // Set after the palette is stored, so a reader that sees true also finds the palette.
    hasOwnPalette.store(true, std::memory_order_release);
}

QRBSkiaComponent::PainterBase::PainterBase(std::size_t layerCount) : layers(layerCount) {}

QRBSkiaComponent::PainterBase::~PainterBase() = default;

void QRBSkiaComponent::PainterBase::invalidateLayer(std::size_t n)
{
    if (n >= layers.size())
        throw std::out_of_range("invalid vector subscript");

    Layer& layer = layers[n];
    layer.running.exchange(1, std::memory_order_acq_rel);
    layer.reactivate.exchange(1, std::memory_order_acq_rel);
    // A fade starts from 0, a settled layer at full level at once. startSettled holds until the
    // first updateLayers, so invalidations made before it show no fade.
    layer.level.exchange(layer.startSettled != 0 || layer.fades == 0 ? 1.0f : 0.0f, std::memory_order_acq_rel);
}

void QRBSkiaComponent::PainterBase::updateLayers()
{
    for (Layer& layer : layers)
    {
        // Taking the flag by exchange reports each finish once, and a run that finishes while the
        // handlers execute keeps its flag for the next call.
        if (layer.finished.exchange(0, std::memory_order_acq_rel) == 1)
            layer.completed.emit();
        layer.startSettled = 0;
        layer.reactivate.exchange(0, std::memory_order_acq_rel);
    }
}
