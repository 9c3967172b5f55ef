#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string_view>
#include <utility>

#include "hosts/sdl/sdl_display.h"
#include "label_text/ttf_text.h"

namespace plontrik {

namespace {

std::int64_t MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// Frames go out at most once per display refresh; this one when the display does not say.
constexpr int kFallbackRefreshHz = 60;
// A wait shorter than this is slept through without asking SDL for events (see WaitUntilNs).
constexpr std::int64_t kShortWaitMs = 10;

}  // namespace

SdlHost::SdlHost(std::filesystem::path app_path)
    : Host(std::move(app_path), static_cast<std::uint64_t>(
                                    std::chrono::system_clock::now().time_since_epoch().count())) {
  loop_.StartClock();
}

SdlHost::~SdlHost() {
  // The font may still be opening if the window never showed a frame.
  if (text_opening_.valid()) {
    try {
      text_opening_.get();
    } catch (...) {
    }
  }
  audio_.Close();
  text_.reset();
  presenter_.Release();
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlHost::Open(const char* caption, const PictureRef& icon,
                   const std::function<void()>& video_ready) {
  // The first frame's labels show the clock and the earnings. Rendered when the program was
  // built, they let the font open after the first frame; otherwise the font, which costs
  // about as much as opening the window, opens beside it.
  if (!text_ && !first_text_.empty()) {
    auto text = std::make_unique<PrerenderedText>(
        first_text_,
        []() -> std::unique_ptr<TextRasterizer> { return std::make_unique<TtfText>(); });
    prerendered_ = text.get();
    text_ = std::move(text);
  }
  if (!text_ && !text_opening_.valid()) {
    text_opening_ = std::async(std::launch::async, [sizes = preload_sizes_] {
      auto text = std::make_unique<TtfText>();
      for (float size : sizes) text->Render("0", size);
      return text;
    });
  }
  if (std::string why; !StartVideo(why)) {
    std::cerr << "plontrik: cannot open a window: " << why << std::endl;
    return false;
  }
  if (video_ready) video_ready();
  // The window opens on the first display.
  const std::optional<ViewRect> usable = UsableArea(0);
  if (view_.scale < kMinScale || view_.scale > kMaxScale) {
    view_.scale =
        DefaultWindowScale(usable ? usable->w : kWindowWidth, usable ? usable->h : kWindowHeight);
  } else if (const int fits =
                 usable ? ScaleThatFits(view_.scale, usable->w, usable->h) : view_.scale;
             fits != view_.scale) {
    std::cerr << "plontrik: scale " << view_.scale << " does not fit the screen (" << usable->w
              << " x " << usable->h << "); using " << fits << std::endl;
    view_.scale = fits;
  }
  // Fullscreen from the start still opens with the window's size, which SDL keeps as the
  // size to go back to.
  window_ =
      SDL_CreateWindow(caption, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       kWindowWidth * view_.scale, kWindowHeight * view_.scale,
                       SDL_WINDOW_SHOWN | (view_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window_) {
    std::cerr << "plontrik: cannot open a window: " << SDL_GetError() << std::endl;
    return false;
  }
  caption_ = caption;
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
  if (view_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  if (!SDL_GetWindowSurface(window_)) {
    std::cerr << "plontrik: cannot draw in the window: " << SDL_GetError() << std::endl;
    return false;
  }
  return true;
}

void SdlHost::NoteInCaption(const std::string& caption) {
  if (!window_) return;
  SDL_SetWindowTitle(window_, caption.c_str());
  note_until_ns_ = MonotonicNs() + std::int64_t{kNoteCaptionMs} * 1'000'000;
}

void SdlHost::EndNote() {
  if (note_until_ns_ == 0 || MonotonicNs() < note_until_ns_) return;
  SDL_SetWindowTitle(window_, caption_.c_str());
  note_until_ns_ = 0;
}

std::int64_t SdlHost::NowNs() const { return MonotonicNs(); }

void SdlHost::SleepUntilNs(std::int64_t at) const {
  timespec ts{static_cast<time_t>(at / 1'000'000'000), static_cast<long>(at % 1'000'000'000)};
  // An absolute deadline: time spent in the handlers does not push the next tick back.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

bool SdlHost::Show(const std::vector<Pixel>& frame, const std::vector<FrameRect>& rects,
                   bool whole) {
  if (presenter_.Show(window_, view_, frame, rects, whole)) return true;
  WarnOnce("present", std::string("cannot draw in the window: ") + SDL_GetError());
  return false;
}

std::optional<ViewRect> SdlHost::WorkArea() const {
  return UsableArea(SDL_GetWindowDisplayIndex(window_));
}

bool SdlHost::SetFullscreen(bool on) {
  if (!window_ || on == view_.fullscreen) return window_ != nullptr;
  if (on) {
    SDL_GetWindowPosition(window_, &window_x_, &window_y_);
    window_placed_ = true;
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    WarnOnce("fullscreen", std::string("cannot switch fullscreen: ") + SDL_GetError());
    return false;
  }
  view_.fullscreen = on;
  SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
  if (!on) {
    // The window of before, at its scale and place (a game started in fullscreen had no
    // place yet: the middle of the screen).
    SDL_SetWindowSize(window_, kWindowWidth * view_.scale, kWindowHeight * view_.scale);
    if (window_placed_) {
      SDL_SetWindowPosition(window_, window_x_, window_y_);
    } else {
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // A window started in fullscreen may never have been placed on the screen it is on.
    KeepWindowOnScreen();
  }
  return true;
}

void SdlHost::SetWindowScale(int scale) {
  view_.scale = std::clamp(scale, kMinScale, kMaxScale);
  if (!window_ || view_.fullscreen) return;
  SDL_SetWindowSize(window_, kWindowWidth * view_.scale, kWindowHeight * view_.scale);
  KeepWindowOnScreen();
}

void SdlHost::KeepWindowOnScreen() {
  // A window grows to the right and down from where it stands: it is moved back inside the
  // screen, frame and title bar included, as far as the window manager says what they are.
  const std::optional<ViewRect> usable = WorkArea();
  if (!usable) return;
  WindowBorders borders;
  if (SDL_GetWindowBordersSize(window_, &borders.top, &borders.left, &borders.bottom,
                               &borders.right) != 0) {
    borders = {};
  }
  // The size asked for: the window manager may not have answered yet.
  ViewRect inside{0, 0, kWindowWidth * view_.scale, kWindowHeight * view_.scale};
  SDL_GetWindowPosition(window_, &inside.x, &inside.y);
  const ViewRect to = KeepOnScreen(inside, borders, *usable);
  if (to.x != inside.x || to.y != inside.y) SDL_SetWindowPosition(window_, to.x, to.y);
}

void SdlHost::SetAutomaticScale() {
  if (window_) loop_.SetAutomaticScale();
}

bool SdlHost::Pump(bool look, bool& whole) {
  // The loop passes at least every quiet look, often enough for a note's few seconds.
  EndNote();
  if (look) return PumpEvents(whole);
  controls_.Poll();
  return true;
}

bool SdlHost::PumpEvents(bool& whole) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) return false;
    if (controls_.Take(e)) {
      // A key's or a controller's: it went to the router.
    } else if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) router_.FocusLost();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        whole = true;
      }
    }
  }
  return true;
}

bool SdlHost::WaitUntilNs(std::int64_t at) {
  // A controller's events do not come on the display connection (SDL would poll for them
  // every millisecond), so with one connected the loop sleeps to its deadlines and asks SDL at
  // every pass.
  if (ReadsControllers()) {
    SleepUntilNs(at);
    return true;
  }
  // SDL waits for the window's events inside its video driver, to whole milliseconds (a
  // signal, which SDL turns into a quit event, ends the wait too); the rest of the way to the
  // deadline is slept precisely.
  const std::int64_t whole_ms = (at - MonotonicNs()) / 1'000'000;
  // In play the next tick is never more than a few milliseconds away, and SDL's wait reads the
  // display connection over before it waits: at a pass every 5 ms that tripled the loop's
  // system calls. So a short wait is slept through and SDL is asked once after it, at the
  // pass that runs the next tick, which is the first a key could change anyway.
  if (whole_ms <= kShortWaitMs) {
    SleepUntilNs(at);
    return true;
  }
  if (SDL_WaitEventTimeout(nullptr, static_cast<int>(whole_ms)) != 0) return true;
  SleepUntilNs(at);
  return false;
}

void SdlHost::Run(WindowClient& client) {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  const int hz =
      (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
          ? mode.refresh_rate
          : kFallbackRefreshHz;
  refresh_ns_ = 1'000'000'000 / hz;
  if (text_opening_.valid()) text_ = text_opening_.get();
  if (!text_) text_ = std::make_unique<TtfText>();
  loop_.Run(client, *text_, [this] {
    OpenAudio();
    if (std::string why = controls_.Start(); !why.empty()) {
      WarnOnce("controllers", "no game controllers: " + why);
    }
    for (const std::string& cue : preload_cues_) audio_.Load(cue);
    for (const std::string& picture : preload_pictures_) LoadPicture(picture);
    if (prerendered_) prerendered_->OpenReal();
    for (float size : preload_sizes_) text_->Render("0", size);
  });
}

void SdlHost::Preload(std::span<const std::string_view> cues,
                      std::span<const std::string_view> pictures,
                      std::initializer_list<float> sizes) {
  preload_cues_.assign(cues.begin(), cues.end());
  preload_pictures_.assign(pictures.begin(), pictures.end());
  preload_sizes_.assign(sizes.begin(), sizes.end());
}

void SdlHost::PlayCue(std::string_view game_path) {
  audio_.Play(game_path, router_.menu().Volume());
}

void SdlHost::Randomize() {
  random().Randomize(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace plontrik
