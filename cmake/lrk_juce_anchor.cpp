// Anchors the JUCE library target; the module sources come from the linked module targets.
