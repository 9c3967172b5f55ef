#pragma once

struct SDL_Window;

namespace plontrik {

// The file descriptor the window's events arrive on (the X connection), or -1 when the video
// driver does not tell. Kept apart because the X headers define names such as KeyRelease.
int WindowEventFd(SDL_Window* window);

}  // namespace plontrik
