#pragma once
// <windows.h> for this host's own files, never for a header the game includes: it makes
// macros of SRCCOPY, SRCPAINT and SRCAND, which the game has as its own raster operations, and
// of min and max.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After <windows.h>, which they need.
#include <mmsystem.h>
#include <xinput.h>

#undef SRCCOPY
#undef SRCPAINT
#undef SRCAND

namespace plontrik {

// GDI's copy, under a name of its own.
constexpr DWORD kGdiCopy = 0x00CC0020;

}  // namespace plontrik
