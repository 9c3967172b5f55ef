#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <time.h>

#include <chrono>
#include <iostream>
#include <string_view>

#include "platform/sdl/keymap.h"
#include "platform/sdl/ttf_text.h"

namespace plontrik {

namespace {

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// A timer further behind than this ticks once instead of catching up.
constexpr std::int64_t kBacklogLimitMs = 250;
// The longest sleep, so that closing the window or a key never waits long.
constexpr std::int64_t kMaxSleepMs = 10;

}  // namespace

SdlHost::SdlHost(std::filesystem::path app_path)
    : Host(std::move(app_path),
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())),
      start_ns_(MonotonicNs()) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
      Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
    Mix_AllocateChannels(1);
    audio_ = true;
  } else {
    // A machine without sound plays silently.
    WarnOnce("audio", std::string("no sound: ") + SDL_GetError());
  }
}

SdlHost::~SdlHost() {
  if (audio_) {
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) {
      if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
  }
  text_.reset();
  if (frame_surface_) SDL_FreeSurface(frame_surface_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlHost::Open(const char* caption, const PictureRef& icon) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "plontrik: cannot open a window: " << SDL_GetError() << std::endl;
    return false;
  }
  window_ = SDL_CreateWindow(caption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             kWindowWidth, kWindowHeight, SDL_WINDOW_SHOWN);
  if (!window_) {
    std::cerr << "plontrik: cannot open a window: " << SDL_GetError() << std::endl;
    return false;
  }
  if (icon) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(icon->pixels.data()),
                                                        icon->width, icon->height, 32,
                                                        icon->width * 4, SDL_PIXELFORMAT_RGB888);
    if (s) {
      SDL_SetWindowIcon(window_, s);
      SDL_FreeSurface(s);
    }
  }
  // On X11 the frame goes to the window through the driver's plain shared-memory framebuffer.
  // Through GL it would take a texture upload per frame, which on a machine without a graphics
  // card (Mesa's software GL) costs several times what composing the frame does. Other drivers
  // may have no plain framebuffer and keep SDL's choice.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver && std::string_view(driver) == "x11") {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  frame_.assign(static_cast<std::size_t>(kWindowWidth) * kWindowHeight, 0);
  frame_surface_ = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), kWindowWidth, kWindowHeight,
                                                      32, kWindowWidth * 4, SDL_PIXELFORMAT_RGB888);
  if (!frame_surface_ || !SDL_GetWindowSurface(window_)) {
    std::cerr << "plontrik: cannot draw in the window: " << SDL_GetError() << std::endl;
    return false;
  }
  text_ = std::make_unique<TtfText>();
  return true;
}

std::int64_t SdlHost::ElapsedMs() const { return (MonotonicNs() - start_ns_) / 1'000'000; }

void SdlHost::SleepUntilMs(std::int64_t ms) const {
  const std::int64_t at = start_ns_ + ms * 1'000'000;
  timespec ts{static_cast<time_t>(at / 1'000'000'000), static_cast<long>(at % 1'000'000'000)};
  // An absolute deadline: time spent in the handlers does not push the next tick back.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

void SdlHost::Present(const WindowLayers& layers) {
  ComposeWindow(layers, *text_, frame_);
  // The surface wraps frame_'s storage; composing keeps its size, so it stays in place, but a
  // move would otherwise show freed memory.
  if (frame_surface_ && frame_surface_->pixels != frame_.data()) {
    SDL_FreeSurface(frame_surface_);
    frame_surface_ = SDL_CreateRGBSurfaceWithFormatFrom(
        frame_.data(), kWindowWidth, kWindowHeight, 32, kWindowWidth * 4, SDL_PIXELFORMAT_RGB888);
  }
  // Asked for anew each time: the driver may replace the window's surface.
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!frame_surface_ || !target ||
      SDL_BlitSurface(frame_surface_, nullptr, target, nullptr) != 0 ||
      SDL_UpdateWindowSurface(window_) != 0) {
    WarnOnce("present", std::string("cannot draw in the window: ") + SDL_GetError());
  }
}

void SdlHost::ReleaseAllKeys(WindowClient& client) {
  // Keys held when the window loses the focus would never see their key-up; release them
  // so the worker does not walk on by himself.
  const auto held = down_;
  down_.clear();
  for (std::int16_t code : held) client.KeyUp(code);
}

void SdlHost::Run(WindowClient& client) {
  // Virtual time has stood still while the window opened; the clock starts counting now.
  start_ns_ = MonotonicNs() - scheduler().Now() * 1'000'000;
  WindowLayers shown;
  bool must_present = true;
  while (!Ended()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) return;
      if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const auto code = VirtualKeyFor(e.key.keysym.sym, e.key.keysym.scancode);
        if (!code) continue;
        if (e.type == SDL_KEYDOWN) {
          down_.insert(*code);
          client.KeyDown(*code);
        } else {
          down_.erase(*code);
          client.KeyUp(*code);
        }
      } else if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAllKeys(client);
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) must_present = true;
      }
    }

    const std::int64_t now = ElapsedMs();
    scheduler().DropBacklog(now, kBacklogLimitMs);
    scheduler().RunUntil(now, [this] { return Ended(); });
    if (Ended()) return;

    WindowLayers layers = client.Layers();
    if (must_present || !(layers == shown)) {
      Present(layers);
      shown = std::move(layers);
      must_present = false;
    }

    std::int64_t wake = now + kMaxSleepMs;
    if (auto due = scheduler().NextDue()) wake = std::min(wake, *due);
    SleepUntilMs(wake);
  }
}

void SdlHost::sndPlaySoundA(std::string_view game_path, unsigned /*flags*/) {
  if (!audio_) return;
  const std::string key(game_path);
  auto it = chunks_.find(key);
  if (it == chunks_.end()) {
    Mix_Chunk* chunk = nullptr;
    if (auto file = AppFile(game_path)) {
      chunk = Mix_LoadWAV(file->c_str());
      if (!chunk) WarnOnce(key, "cannot play sound " + file->string() + ": " + Mix_GetError());
    } else {
      WarnOnce(key, "cannot play sound " + key + ": the path leaves the game's folder");
    }
    it = chunks_.emplace(key, chunk).first;
  }
  // One channel: a new cue cuts off the one still playing, and a missing one just stops it.
  Mix_HaltChannel(0);
  if (it->second) Mix_PlayChannel(0, it->second, 0);
}

void SdlHost::Randomize() {
  random().Randomize(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace plontrik
