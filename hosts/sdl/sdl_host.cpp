#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <utility>

#include "label_text/ttf_text.h"
#include "platform/printable.h"
#include "hosts/sdl/keymap.h"
#include "hosts/sdl/late_libs.h"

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
// Frames go out at most once per display refresh; this one when the display does not say.
constexpr int kFallbackRefreshHz = 60;
// A changed frame waits at most this many refresh periods for a quiet moment between ticks.
constexpr std::int64_t kMaxHeldFrames = 4;
// A present costlier than this cannot be fitted between ticks anyway.
constexpr std::int64_t kMaxPresentCostNs = 2'000'000;
// While the window is quiet SDL is still asked for events this often, for what it does in
// its own time (keeping the screen saver off, a signal that came between two sleeps).
constexpr std::int64_t kQuietPumpNs = 250'000'000;

bool Unset(const char* name) {
  const char* v = std::getenv(name);
  return !v || !*v;
}

// True when SDL_VIDEODRIVER names `driver` among its choices.
bool ChosenDriver(std::string_view driver) {
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::string_view list = hint ? hint : "";
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view item = list.substr(0, comma);
    if (item.size() == driver.size() &&
        SDL_strncasecmp(item.data(), driver.data(), item.size()) == 0) {
      return true;
    }
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

// Why SDL fell back to a driver that shows nothing.
std::string NoDisplayReason() {
  if (Unset("DISPLAY") && Unset("WAYLAND_DISPLAY")) {
    return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  }
  std::string named;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (Unset(name)) continue;
    if (!named.empty()) named += " or ";
    named += std::string(name) + "=" + Printable(std::getenv(name));
  }
  return "no display server answers at " + named;
}

// ALSA prints its own complaints on stderr while a machine without a sound card is searched
// for one: eight lines at every start, on top of the game's one. Its error handler is set to
// say nothing while the device opens, and put back afterwards. The library is reached the way
// SDL reaches it, by its shared name at run time, so the game neither links nor needs ALSA.
class QuietAlsa {
 public:
  QuietAlsa() {
    lib_ = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib_) set_ = reinterpret_cast<SetHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
    if (set_) set_(&Silent);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);
    if (lib_) dlclose(lib_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  static void Silent(const char*, int, const char*, int, const char*, ...) {}
  void* lib_ = nullptr;
  SetHandler set_ = nullptr;
};

// The part of a display that windows may take (without a desktop's panels); false when the
// display does not say.
bool UsableArea(int display, SDL_Rect& usable) {
  return display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 &&
         usable.h > 0;
}
// Looking for a Wayland display without XDG_RUNTIME_DIR (as where there is no desktop at
// all), Wayland's client library prints its own line on stderr before the game can say there
// is no display, in its words. Its log says nothing while SDL looks, and goes to stderr
// afterwards as it did; only then, so a desktop's start loads nothing more.
class QuietWayland {
 public:
  QuietWayland() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir && dir[0] == '/') return;
    lib_ = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (lib_) set_ = reinterpret_cast<SetHandler>(dlsym(lib_, "wl_log_set_handler_client"));
    if (set_) set_(&Silent);
  }
  ~QuietWayland() {
    if (set_) set_(&ToStderr);
    if (lib_) dlclose(lib_);
  }
  QuietWayland(const QuietWayland&) = delete;
  QuietWayland& operator=(const QuietWayland&) = delete;

 private:
  using Handler = void (*)(const char*, va_list);
  using SetHandler = void (*)(Handler);
  static void Silent(const char*, va_list) {}
  static void ToStderr(const char* format, va_list args) { std::vfprintf(stderr, format, args); }
  void* lib_ = nullptr;
  SetHandler set_ = nullptr;
};

}  // namespace

SdlHost::SdlHost(std::filesystem::path app_path)
    : Host(std::move(app_path),
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())),
      start_ns_(MonotonicNs()) {
  // A sound file cut short is refused and named, rather than played up to the cut.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  if (const char* log = std::getenv("PLONTRIK_CUE_LOG"); log && *log) {
    cue_log_.open(log, std::ios::app);
  }
}

void SdlHost::OpenAudio() {
  if (audio_tried_) return;
  audio_tried_ = true;
  std::string why;
  const MixerCalls* mix = Mixer(&why);
  if (!mix) {
    WarnOnce("audio", "no sound: " + why);
    return;
  }
  const QuietAlsa quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    WarnOnce("audio", std::string("no sound: ") + SDL_GetError());
    return;
  }
  if (mix->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
    mix->AllocateChannels(1);
    audio_ = true;
    return;
  }
  // A machine without sound plays silently. The subsystem goes too: it would otherwise keep a
  // thread looking for sound cards every second for the rest of the game.
  WarnOnce("audio", std::string("no sound: ") + SDL_GetError());
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlHost::~SdlHost() {
  // The font may still be opening if the window never showed a frame.
  if (text_opening_.valid()) {
    try {
      text_opening_.get();
    } catch (...) {
    }
  }
  if (audio_) {
    const MixerCalls* mix = Mixer();
    mix->HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) {
      if (chunk) mix->FreeChunk(chunk);
    }
    mix->CloseAudio();
  }
  text_.reset();
  if (staging_) SDL_FreeSurface(staging_);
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
  int video = 0;
  {
    const QuietWayland quiet;
    video = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  if (video != 0) {
    std::cerr << "plontrik: cannot open a window: " << SDL_GetError() << std::endl;
    return false;
  }
  // Without a display SDL falls back to a driver that draws into memory: the game would run
  // unseen for ever.
  if (const std::string_view driver = SDL_GetCurrentVideoDriver();
      (driver == "offscreen" || driver == "dummy") && !ChosenDriver(driver)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    std::cerr << "plontrik: cannot open a window: " << NoDisplayReason() << std::endl;
    return false;
  }
  if (video_ready) video_ready();
  // The window opens on the first display.
  SDL_Rect usable{};
  const bool known = UsableArea(0, usable);
  if (view_.scale < kMinScale || view_.scale > kMaxScale) {
    view_.scale =
        DefaultWindowScale(known ? usable.w : kWindowWidth, known ? usable.h : kWindowHeight);
  } else if (const int fits = known ? ScaleThatFits(view_.scale, usable.w, usable.h) : view_.scale;
             fits != view_.scale) {
    std::cerr << "plontrik: scale " << view_.scale << " does not fit the screen (" << usable.w
              << " x " << usable.h << "); using " << fits << std::endl;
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
  frame_.assign(static_cast<std::size_t>(kWindowWidth) * kWindowHeight, 0);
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

std::int64_t SdlHost::ElapsedMs() const { return (MonotonicNs() - start_ns_) / 1'000'000; }

double SdlHost::RealMs() const { return static_cast<double>(MonotonicNs() - start_ns_) / 1e6; }

void SdlHost::SleepUntilNs(std::int64_t at) const {
  timespec ts{static_cast<time_t>(at / 1'000'000'000), static_cast<long>(at % 1'000'000'000)};
  // An absolute deadline: time spent in the handlers does not push the next tick back.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

bool SdlHost::Present(const WindowLayers& layers, bool whole) {
  const double began = RealMs();
  ComposeWindow(layers, *text_, frame_);
  const PauseLook paused = router_.Look();
  DrawPaused(frame_, *text_, router_, language());
  std::vector<ViewRect> rects;
  if (whole || shown_.size() != frame_.size()) {
    whole = true;
    rects.push_back({0, 0, kWindowWidth, kWindowHeight});
  } else {
    ChangedRects(frame_, shown_, rects);
  }
  if (rects.empty()) {
    pause_shown_ = paused;
    return true;
  }
  std::vector<ViewRect> drawn;
  bool ok = DrawScaled(rects, whole, drawn);
  std::vector<SDL_Rect> update;
  update.reserve(drawn.size());
  for (const ViewRect& d : drawn) update.push_back({d.x, d.y, d.w, d.h});
  ok = ok &&
       SDL_UpdateWindowSurfaceRects(window_, update.data(), static_cast<int>(update.size())) == 0;
  if (!ok) {
    WarnOnce("present", std::string("cannot draw in the window: ") + SDL_GetError());
    // What the window shows is not known now: the next frame goes whole.
    shown_.clear();
    return false;
  }
  // Every frame is composed whole, so the one shown becomes the next one's storage: nothing is
  // copied, and the first frame does not wait for a second buffer to be made.
  shown_.swap(frame_);
  pause_shown_ = paused;
  ++presents_;
  if (on_present_) on_present_(began, RealMs());
  return true;
}

bool SdlHost::DrawScaled(const std::vector<ViewRect>& frame_rects, bool whole,
                         std::vector<ViewRect>& drawn) {
  // Asked for anew each time: the driver replaces the window's surface when its size changes.
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return false;
  if (target->w != surface_w_ || target->h != surface_h_) {
    surface_w_ = target->w;
    surface_h_ = target->h;
    whole = true;
  }
  if (whole) {
    scaler_.Place(PlaceFrame(surface_w_, surface_h_, view_.fullscreen ? 0 : view_.scale,
                             view_.fullscreen && view_.fit));
  }
  // The frame's pixels are 0x00RRGGBB: a surface of the same layout is drawn into directly,
  // any other through a staging surface and SDL's conversion.
  const SDL_PixelFormat* f = target->format;
  const bool direct =
      f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF;
  SDL_Surface* into = target;
  if (!direct) {
    if (!staging_ || staging_->w != target->w || staging_->h != target->h) {
      if (staging_) SDL_FreeSurface(staging_);
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_RGB888);
      if (!staging_) return false;
    }
    into = staging_;
  }
  if (SDL_MUSTLOCK(into) && SDL_LockSurface(into) != 0) return false;
  auto* pixels = static_cast<Pixel*>(into->pixels);
  const int pitch = into->pitch / 4;
  drawn.clear();
  if (whole) {
    // The bars around the frame are black.
    const ViewRect at = scaler_.placement();
    for (int y = 0; y < into->h; ++y) {
      Pixel* row = pixels + static_cast<std::size_t>(y) * pitch;
      if (y < at.y || y >= at.y + at.h) {
        std::fill(row, row + into->w, Pixel{0});
      } else {
        std::fill(row, row + at.x, Pixel{0});
        std::fill(row + at.x + at.w, row + into->w, Pixel{0});
      }
    }
    scaler_.Draw(frame_.data(), {0, 0, kWindowWidth, kWindowHeight}, pixels, pitch);
    drawn.push_back({0, 0, into->w, into->h});
  } else {
    for (const ViewRect& r : frame_rects)
      drawn.push_back(scaler_.Draw(frame_.data(), r, pixels, pitch));
  }
  if (SDL_MUSTLOCK(into)) SDL_UnlockSurface(into);
  if (!direct) {
    for (const ViewRect& d : drawn) {
      SDL_Rect r{d.x, d.y, d.w, d.h};
      SDL_Rect to = r;
      if (SDL_BlitSurface(staging_, &r, target, &to) != 0) return false;
    }
  }
  return true;
}

void SdlHost::PauseChanged(bool paused) {
  const std::int64_t t = MonotonicNs();
  if (paused) {
    paused_at_ns_ = t;
  } else {
    // The scheduler's clock skips the pause: its next deadlines fall as far after the resume
    // as they fell after the moment of pausing.
    start_ns_ += t - paused_at_ns_;
  }
  scheduler().SetPaused(paused);
}

void SdlHost::Program(ProgramAction action) {
  if (action == ProgramAction::kQuit) {
    End();
    return;
  }
  view_changed_ = true;
  if (action == ProgramAction::kToggleFullscreen) {
    if (SetFullscreen(!view_.fullscreen) && on_view_change_) {
      on_view_change_(ViewChange::kFullscreen, view_);
    }
    return;
  }
  if (view_.fullscreen) return;
  if (action == ProgramAction::kAutomaticSize) {
    SetAutomaticScale();
    return;
  }
  // Up to what the screen holds whole, or the scale the window already has.
  SDL_Rect usable{};
  if (!UsableArea(SDL_GetWindowDisplayIndex(window_), usable)) {
    usable = {0, 0, kWindowWidth * kMaxScale, kWindowHeight * kMaxScale};
  }
  const int most = std::max({view_.scale, LargestFittingScale(usable.w, usable.h), kMinScale});
  const int step = action == ProgramAction::kLarger ? 1 : -1;
  const int next = std::clamp(view_.scale + step, kMinScale, most);
  if (next != view_.scale) {
    SetWindowScale(next);
    if (on_view_change_) on_view_change_(ViewChange::kScale, view_);
  }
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
  SDL_Rect usable{};
  if (!UsableArea(SDL_GetWindowDisplayIndex(window_), usable)) return;
  WindowBorders borders;
  if (SDL_GetWindowBordersSize(window_, &borders.top, &borders.left, &borders.bottom,
                               &borders.right) != 0) {
    borders = {};
  }
  // The size asked for: the window manager may not have answered yet.
  ViewRect inside{0, 0, kWindowWidth * view_.scale, kWindowHeight * view_.scale};
  SDL_GetWindowPosition(window_, &inside.x, &inside.y);
  const ViewRect to = KeepOnScreen(inside, borders, {usable.x, usable.y, usable.w, usable.h});
  if (to.x != inside.x || to.y != inside.y) SDL_SetWindowPosition(window_, to.x, to.y);
}

void SdlHost::SetAutomaticScale() {
  if (!window_ || view_.fullscreen) return;
  SDL_Rect usable{};
  const bool known = UsableArea(SDL_GetWindowDisplayIndex(window_), usable);
  SetWindowScale(
      DefaultWindowScale(known ? usable.w : kWindowWidth, known ? usable.h : kWindowHeight));
  if (on_view_change_) on_view_change_(ViewChange::kAutoScale, view_);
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
  if (std::exchange(view_changed_, false)) whole = true;
  return true;
}

bool SdlHost::WaitUntilNs(std::int64_t at) const {
  // SDL waits for the window's events inside its video driver, to whole milliseconds (a
  // signal, which SDL turns into a quit event, ends the wait too); the rest of the way to the
  // deadline is slept precisely.
  const std::int64_t whole_ms = (at - MonotonicNs()) / 1'000'000;
  // In play the next tick is never more than a few milliseconds away, and SDL's wait reads the
  // display connection over before it waits: at a pass every 5 ms that tripled the loop's
  // system calls. So a short wait is slept through and SDL is asked once after it, at the
  // pass that runs the next tick, which is the first a key could change anyway.
  if (whole_ms <= kMaxSleepMs) {
    SleepUntilNs(at);
    return true;
  }
  if (SDL_WaitEventTimeout(nullptr, static_cast<int>(whole_ms)) != 0) return true;
  SleepUntilNs(at);
  return false;
}

void SdlHost::Run(WindowClient& client) {
  // The keys go to this client, and to none once Run is over.
  router_.SetClient(&client);
  struct Forget {
    InputRouter& router;
    ~Forget() { router.SetClient(nullptr); }
  } forget{router_};
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  const int hz =
      (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
          ? mode.refresh_rate
          : kFallbackRefreshHz;
  refresh_ns_ = 1'000'000'000 / hz;

  // The first frame costs far more than the others (the server maps the window), and so does
  // loading what play will need (the sound device, the cues, the item pictures); all of it
  // happens before the clock starts, so no tick waits on it, and the loading after the first
  // frame, so the window shows as soon as it can.
  if (text_opening_.valid()) text_ = text_opening_.get();
  if (!text_) text_ = std::make_unique<TtfText>();
  WindowLayers shown;
  client.Layers(shown);
  bool whole = !Present(shown, true);
  if (Ended()) return;
  OpenAudio();
  if (std::string why = controls_.Start(); !why.empty()) {
    WarnOnce("controllers", "no game controllers: " + why);
  }
  if (audio_) {
    for (const std::string& cue : preload_cues_) Cue(cue);
  }
  for (const std::string& picture : preload_pictures_) LoadPicture(picture);
  if (prerendered_) prerendered_->OpenReal();
  // The second frame's storage, made now rather than in the first tick that changes something.
  frame_.resize(shown_.size());
  for (float size : preload_sizes_) text_->Render("0", size);
  // A window manager answers the new window (its size, an expose) while the rest loads; a
  // frame that must go again whole goes now, not in the first seconds of the clock, where a
  // fullscreen one would hold up ticks.
  if (!PumpEvents(whole)) return;
  if (whole) whole = !Present(shown, true);
  std::int64_t last_present = MonotonicNs();
  // Virtual time has stood still while the window opened; the clock starts counting now.
  start_ns_ = last_present - scheduler().Now() * 1'000'000;
  // Filled anew each pass, in the same storage: a quiet pass allocates nothing.
  WindowLayers layers;
  bool pump = true;
  bool waited = false;
  std::int64_t last_pump = 0;
  while (!Ended()) {
    // The loop passes at least every kQuietPumpNs, often enough for a note's few seconds.
    EndNote();
    if (pump) {
      // After a wait for a key, the ticks that fell due meanwhile run first, each at its own
      // time, so the key comes after them as it would have without the wait.
      if (waited) scheduler().RunUntil(ElapsedMs(), [this] { return Ended(); });
      if (Ended()) return;
      if (!PumpEvents(whole)) return;
      last_pump = MonotonicNs();
    } else {
      controls_.Poll();
    }
    bool presented = false;

    std::int64_t now = ElapsedMs();
    const auto behind = Paused() ? std::nullopt : scheduler().NextDue();
    if (keep_every_tick_ && behind && now - *behind > kBacklogLimitMs) {
      // The clock goes on from the first tick held up, as after a pause.
      start_ns_ += (now - *behind) * 1'000'000;
      now = *behind;
    }
    scheduler().DropBacklog(now, kBacklogLimitMs);
    scheduler().RunUntil(now, [this] { return Ended(); });
    if (Ended()) return;

    // A frame goes out when something changed, at most once per display refresh, and never
    // when a tick is due before it would be done: the clock drives the game, not the display.
    // Paused, nothing is due.
    const auto due = Paused() ? std::nullopt : scheduler().NextDue();
    const std::int64_t due_ns = due ? start_ns_ + *due * 1'000'000 : INT64_MAX;
    std::int64_t wake = start_ns_ + (now + kMaxSleepMs) * 1'000'000;
    wake = std::min(wake, due_ns);
    // Paused, only a key or the window can change anything: the loop sleeps on the connection.
    if (Paused() && SleepsOnConnection()) wake = last_pump + kQuietPumpNs;
    // A panel waiting for its key changes with no tick, so the loop sleeps until something
    // comes on the connection (or the next quiet look at SDL) instead of waking for each one.
    waited = SleepsOnConnection() && client.WaitsForKey();
    if (waited) wake = last_pump + kQuietPumpNs;
    client.Layers(layers);
    if (whole || !(layers == shown) || !(pause_shown_ == router_.Look())) {
      const std::int64_t t = MonotonicNs();
      const std::int64_t next_frame = last_present + refresh_ns_;
      // A frame held back too long goes out anyway: a slow machine still sees the game.
      const bool overdue = t - last_present > kMaxHeldFrames * refresh_ns_;
      if (t >= next_frame && (overdue || due_ns - t > present_cost_ns_)) {
        const bool partial = !whole;
        const bool sent = Present(layers, whole);
        if (partial && sent) {
          // A running average of twice the cost, as margin; whole frames (the first, after
          // an expose) are rare and say nothing about the usual cost.
          const std::int64_t cost = std::min((MonotonicNs() - t) * 2, kMaxPresentCostNs);
          present_cost_ns_ += (cost - present_cost_ns_) / 8;
        }
        last_present = t;
        presented = true;
        // A frame that did not reach the window is sent again, whole.
        whole = !sent;
        if (sent) std::swap(shown, layers);
      } else if (t < next_frame) {
        wake = std::min(wake, next_frame);
      }
    }
    if (!SleepsOnConnection()) {
      SleepUntilNs(wake);
      pump = true;
      continue;
    }
    // Asking SDL for events reads the display connection several times over; a quiet window
    // is asked only when SDL's wait found something, after a frame (sending one reads the
    // connection too) and now and then.
    const bool events = WaitUntilNs(wake);
    pump = events || presented || MonotonicNs() - last_pump >= kQuietPumpNs;
  }
}

Mix_Chunk* SdlHost::Cue(std::string_view game_path) {
  const std::string key(game_path);
  auto it = chunks_.find(key);
  if (it == chunks_.end()) {
    Mix_Chunk* chunk = nullptr;
    // The same check as every host's first, so all refuse the same files in the same words;
    // the mixer's own word is only for what passes it and still cannot be played.
    if (auto file = CueFile(game_path)) {
      chunk = Mixer()->LoadWAV(file->c_str());
      if (!chunk) {
        WarnOnce(key, "cannot play sound " + Printable(file->string()) + ": " + SDL_GetError());
      }
    }
    it = chunks_.emplace(key, chunk).first;
  }
  return it->second;
}

void SdlHost::Preload(std::span<const std::string_view> cues,
                      std::span<const std::string_view> pictures,
                      std::initializer_list<float> sizes) {
  preload_cues_.assign(cues.begin(), cues.end());
  preload_pictures_.assign(pictures.begin(), pictures.end());
  preload_sizes_.assign(sizes.begin(), sizes.end());
}

void SdlHost::PlayCue(std::string_view game_path) {
  // The menu's volume: at 0 (or the sound off) no cue starts at all.
  const int volume = router_.menu().Volume();
  if (!audio_ || volume == 0) return;
  Mix_Chunk* chunk = Cue(game_path);
  const MixerCalls* mix = Mixer();
  const bool cutting = cue_log_.is_open() && mix->Playing(0);
  // One channel: a new cue cuts off the one still playing, and a missing one just stops it.
  mix->HaltChannel(0);
  if (chunk) {
    mix->Volume(0, (volume * MIX_MAX_VOLUME + 50) / 100);
    mix->PlayChannel(0, chunk, 0);
  }
  if (!cue_log_.is_open() || !chunk) return;
  // What the mixer says, not what was asked of it: the cue sounding on the one channel and
  // nothing else, and the one it stopped.
  cue_log_ << scheduler().Now() << ' ' << game_path;
  if (!mix->Playing(0) || mix->GetChunk(0) != chunk) {
    cue_log_ << " silent";
  } else if (const int voices = mix->Playing(-1); voices != 1) {
    cue_log_ << " voices " << voices;
  }
  if (cutting) cue_log_ << " cut " << cue_sounding_;
  // Below full volume, the channel's as the mixer has it (0 to 128).
  if (volume < 100) cue_log_ << " volume " << mix->Volume(0, -1);
  cue_log_ << std::endl;
  cue_sounding_ = game_path;
}

void SdlHost::Randomize() {
  random().Randomize(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace plontrik
