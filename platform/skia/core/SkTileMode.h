/*
 * Lists the tiling choices; kLastTileMode aliases the final entry, kDecal.
 */
#pragma once

enum class SkTileMode
{
    kClamp,
    kRepeat,
    kMirror,
    kDecal,
    kLastTileMode = kDecal
};
