#pragma once
// The window host of this system, and what only it needs at the start: the rest of the window
// program's start is the same on every system (app/play_in_window.h).
#include "platform/built_in.h"
#include "platform/picture.h"

#ifdef _WIN32
#include "hosts/windows/win_host.h"
#else
#include "first_frame_text.h"
#include "hosts/sdl/sdl_host.h"
#endif

namespace plontrik {

#ifdef _WIN32
using WindowHost = WinHost;

// The window's icon: a Windows program carries its own as a resource.
inline PictureRef WindowIcon() { return nullptr; }
// GDI draws the first frame's labels as quickly as the later ones.
inline void UseFirstFrameText(WindowHost&) {}
#else
using WindowHost = SdlHost;

inline PictureRef WindowIcon() { return BuiltInPicture("icon64.png", "icon"); }
// The captions of the first frame, rendered when the program was built.
inline void UseFirstFrameText(WindowHost& host) {
  host.FirstFrameText({kFirstFrameText, kFirstFrameTextCount});
}
#endif

}  // namespace plontrik
