/*
 * Helps tests look into a component tree's render records and supplies a minimal juce editor to
 * host such a tree. A test names its components, takes a snapshot and flattens it, then finds a
 * record by name and reads its nesting from the depth. The processor exists because a juce editor
 * cannot be built without one.
 */
#pragma once

#include "ui/render/QRBComponent.h"
#include "ui/render/QRBSkiaComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <vector>

namespace lrk::test
{
// A framework component with a name, for finding records.
class NamedSkia : public QRBComponent
{
public:
    explicit NamedSkia(const std::string& name) { setName(name); }
};

// The records of a snapshot flattened depth first, each with the name of its component.
struct FlatRecord
{
    std::string name;
    // Points into the vector given to flatten, so the snapshot must outlive the flat list and stay
    // unchanged.
    const QRBSkiaComponent::RenderRecord* record;
    int depth;
};

// Parents come before their children: a root, its child and a grandchild get depths 0, 1 and 2.
// Records are appended, so out is not cleared first.
inline void flatten(const std::vector<QRBSkiaComponent::RenderRecord>& records,
                    const std::vector<const QRBSkiaComponent*>& components, std::vector<FlatRecord>& out, int depth = 0)
{
    for (const auto& r : records)
    {
        // Stays "?" when no listed component has the record's scaffold; if several match, the last
        // one names it.
        std::string name = "?";
        for (const auto* c : components)
            if (c->scaffold == r.scaffold)
                name = c->getName().toStdString();
        out.push_back({name, &r, depth});
        flatten(r.children, components, out, depth + 1);
    }
}

// A processor with nothing to do, so that a real juce::AudioProcessorEditor can stand at the top.
class NullProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "null"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // juce expects at least one program, even from a processor without presets.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

class NullEditor : public juce::AudioProcessorEditor
{
public:
    // Holds the processor by reference, so the processor must outlive the editor.
    explicit NullEditor(juce::AudioProcessor& p) : juce::AudioProcessorEditor(p) { setSize(600, 400); }
};
} // namespace lrk::test
