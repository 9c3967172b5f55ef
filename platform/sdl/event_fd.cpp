/*
 * Asks SDL for the window's X11 display and returns its connection's file descriptor; other
 * drivers or a failed query give -1.
 */
#include "platform/sdl/event_fd.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace plontrik {

int WindowEventFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
      info.info.x11.display) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return -1;
}

}  // namespace plontrik
