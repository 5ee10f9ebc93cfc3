#pragma once

#include <cstdint>

namespace lrk::test
{
// A window of a host's own on the X display (through juce's connection), for an editor to sit in
// as it sits in its host's window. Kept free of the X headers: their macros clash with our names.
class HostWindow
{
public:
    HostWindow(int width, int height);
    ~HostWindow();

    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // The X window, as juce's addToDesktop takes a native parent.
    void* handle() const;
    // Maps or unmaps it, as a host shows and hides its plug-in window.
    void setMapped(bool mapped);

private:
    uintptr_t window = 0;
};
} // namespace lrk::test
