/*
 * Moves a level from 0 to 1 over a number of frames, with optional repeats. The fade time sets the
 * step, which advanceFrame adds once per call while running is non-zero. A run that ends sets
 * finished and takes its next running state from reactivate.
 */
#include "ui/render/QRBHelpers.h"
#include "ui/render/QRBSkiaComponent.h"

#include <cmath>

QRBSkiaComponent::PainterBase::Layer::Layer()
{
    settleFraction.store(constExp(-5.0f), std::memory_order_relaxed);
    // Needed because setFadeTime derives nothing when fadeTime already holds 150. settleFraction
    // must be stored first, since the coefficient is built from it.
    deriveStep(fadeTime.load(std::memory_order_relaxed));
    setFadeTime(150.0f);
    running.store(0, std::memory_order_relaxed);
    level.store(1.0f, std::memory_order_relaxed);
}

void QRBSkiaComponent::PainterBase::Layer::setFadeTime(float milliseconds)
{
    if (fadeTime.exchange(milliseconds, std::memory_order_acq_rel) != milliseconds)
        deriveStep(milliseconds);
}

void QRBSkiaComponent::PainterBase::Layer::deriveStep(float milliseconds)
{
    const float newStep = 1.0f / (milliseconds * 0.001f * frameRate);
    step.exchange(newStep, std::memory_order_acq_rel);
    const float settle = settleFraction.load(std::memory_order_relaxed);
    // Multiplying by the coefficient 1 / step times gives settleFraction, so both values describe
    // the same duration.
    coefficient.exchange(std::pow(1.0f - (1.0f - settle), newStep), std::memory_order_acq_rel);
}

void QRBSkiaComponent::PainterBase::Layer::advanceFrame()
{
    if (running.load(std::memory_order_acquire) == 0)
        return;

    // The exact comparison works because the clamp at the end stores exactly 1.
    if (level.load(std::memory_order_acquire) == 1.0f)
    {
        const bool stop = stopRequest.load(std::memory_order_acquire) != 0;
        if (repeatCount < repeatLimit && !stop)
        {
            repeatCount += repeatStep;
            level.exchange(0.0f, std::memory_order_acq_rel);
            return;
        }

        running.exchange(reactivate.exchange(0, std::memory_order_acq_rel), std::memory_order_acq_rel);
        repeatCount = 0;
        finished.exchange(1, std::memory_order_acq_rel);
        if (stop)
            stopRequest.exchange(0, std::memory_order_acq_rel);
        return;
    }

    // A stop takes two calls: this one jumps to the end level, the next ends the run and clears
    // the request.
    if (stopRequest.load(std::memory_order_acquire) != 0)
    {
        level.exchange(1.0f, std::memory_order_acq_rel);
        return;
    }
    const float next = level.load(std::memory_order_acquire) + step.load(std::memory_order_acquire);
    level.exchange(next < 1.0f ? next : 1.0f, std::memory_order_acq_rel);
}
