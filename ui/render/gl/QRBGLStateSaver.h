#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>

// Saves GL bindings and puts them back. GL render thread only, with the context current.
//
// Restored are the 2D-texture, vertex-array, array-buffer, element-array-buffer and framebuffer
// bindings (in ascending enum order); any other saved enum is kept in the map but not restored.
class QRBGLStateSaver
{
public:
    QRBGLStateSaver() = default;
    // restore, when restoreOnDestroy.
    ~QRBGLStateSaver();

    QRBGLStateSaver(const QRBGLStateSaver&) = delete;
    QRBGLStateSaver& operator=(const QRBGLStateSaver&) = delete;

    // Forgets what was saved, then reads each enum's value (glGetIntegerv).
    void save(std::initializer_list<uint32_t> names);

    // Binds each saved value again; a negative value is bound as 0.
    void restore();

    bool restoreOnDestroy = true;
    std::map<uint32_t, int32_t> saved;
};
