#include "hosts/windows/win_host.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <utility>

#include "platform/printable.h"
#include "hosts/windows/gdi_text.h"
#include "hosts/windows/win32.h"
#include "session/player_settings.h"

namespace plontrik {

namespace {

constexpr const wchar_t* kClassName = L"PlontrikWindow";
// A timer further behind than this ticks once instead of catching up.
constexpr std::int64_t kBacklogLimitMs = 250;
// Frames go out at most this often when the display does not say its refresh rate.
constexpr int kFallbackRefreshHz = 60;
// While nothing but a key can change anything, the loop still looks now and then: messages
// wake it anyway, so the look is only for a controller plugged in, and XInput's empty slots
// are asked about once a second.
constexpr std::int64_t kQuietLookMs = 1000;
// With a controller connected it is read this often, since XInput sends no messages.
constexpr std::int64_t kPadLookMs = 10;
// The window's style: a fixed size, since the frame is shown in whole-number blocks.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFullscreenStyle = WS_POPUP;

std::wstring Wide(std::string_view utf8) {
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// An icon made from a picture, for a program built without its icon resource.
HICON IconOf(const PictureRef& picture) {
  if (!picture || picture->width <= 0 || picture->height <= 0) return nullptr;
  BITMAPV5HEADER h{};
  h.bV5Size = sizeof h;
  h.bV5Width = picture->width;
  h.bV5Height = -picture->height;
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  h.bV5RedMask = 0x00FF0000;
  h.bV5GreenMask = 0x0000FF00;
  h.bV5BlueMask = 0x000000FF;
  h.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC dc = GetDC(nullptr);
  HBITMAP color =
      CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, dc);
  if (!color || !bits) return nullptr;
  auto* out = static_cast<std::uint32_t*>(bits);
  const std::size_t n = static_cast<std::size_t>(picture->width) * picture->height;
  for (std::size_t i = 0; i < n; ++i) out[i] = picture->pixels[i] | 0xFF000000u;
  HBITMAP mask = CreateBitmap(picture->width, picture->height, 1, 1, nullptr);
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = color;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(color);
  DeleteObject(mask);
  return icon;
}

}  // namespace

struct WinHost::Win32 {
  HWND window = nullptr;
  HDC dc = nullptr;
  HICON icon = nullptr;
  bool own_icon = false;
  BITMAPINFO frame_info{};
  BITMAPINFO scaled_info{};
  // Where the window was before fullscreen.
  WINDOWPLACEMENT placement{};
  bool placed = false;
  bool timer_period = false;
  std::int64_t refresh_ticks = 0;

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  static void Key(WinHost& host, UINT message, WPARAM w, LPARAM l);
};

void WinHost::Win32::Key(WinHost& host, UINT message, WPARAM w, LPARAM l) {
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  // The key by its place, so a release finds its press whatever the layout did meanwhile:
  // its scan code with the extended bit (the keypad's Enter is not the main one), or its code
  // for a key that came with none.
  const auto scan = static_cast<std::uint32_t>((l >> 16) & 0x1FF);
  const std::uint32_t place = scan != 0 ? scan : 0x10000u | static_cast<std::uint32_t>(w & 0xFF);
  KeyChange change = KeyChange::kUp;
  if (down) change = (l & (1 << 30)) ? KeyChange::kRepeat : KeyChange::kDown;
  const bool alt = (l & (1 << 29)) != 0;
  host.router_.Key(place, static_cast<std::int16_t>(w & 0xFF), change, alt);
}

LRESULT CALLBACK WinHost::Win32::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* host = reinterpret_cast<WinHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!host) return DefWindowProcW(window, message, w, l);
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
      Key(*host, message, w, l);
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Alt+F4 still closes the window, as everywhere on Windows.
      if (w == VK_F4) break;
      Key(*host, message, w, l);
      return 0;
    case WM_SYSCOMMAND:
      // Alt alone would open the window menu and hold the keys until it closes.
      if ((w & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_ACTIVATEAPP:
      if (!w) host->router_.FocusLost();
      return 0;
    case WM_KILLFOCUS:
      host->router_.FocusLost();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      host->view_changed_ = true;
      return 0;
    }
    case WM_SIZE:
      host->view_changed_ = true;
      return 0;
    case WM_DPICHANGED:
      // Per-monitor aware: the window keeps its pixels, so it keeps its size in pixels too.
      if (!host->view_.fullscreen) host->SizeWindow();
      return 0;
    case WM_CLOSE:
      host->closed_ = true;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, w, l);
}

WinHost::WinHost(std::filesystem::path app_path)
    : Host(std::move(app_path), 0), w_(std::make_unique<Win32>()) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  ticks_per_s_ = std::max<std::int64_t>(1, f.QuadPart);
  if (const char* log = std::getenv("PLONTRIK_CUE_LOG"); log && *log) {
    cue_log_.open(std::filesystem::u8path(log), std::ios::app);
  }
  Randomize();
}

WinHost::~WinHost() {
  PlaySoundW(nullptr, nullptr, 0);
  if (w_->timer_period) timeEndPeriod(1);
  if (w_->window) DestroyWindow(w_->window);
  if (w_->own_icon && w_->icon) DestroyIcon(w_->icon);
}

std::int64_t WinHost::NowTicks() const {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

std::int64_t WinHost::TicksOfMs(std::int64_t ms) const {
  return ms / 1000 * ticks_per_s_ + ms % 1000 * ticks_per_s_ / 1000;
}

std::int64_t WinHost::ElapsedMs() const {
  const std::int64_t t = NowTicks() - start_ticks_;
  return t / ticks_per_s_ * 1000 + t % ticks_per_s_ * 1000 / ticks_per_s_;
}

double WinHost::RealMs() const {
  return static_cast<double>(NowTicks() - start_ticks_) * 1000.0 /
         static_cast<double>(ticks_per_s_);
}

void WinHost::UseSettings(const Settings& settings) { UseInputSettings(router_, settings); }

bool WinHost::Open(const char* caption, const PictureRef& icon,
                   const std::function<void()>& video_ready) {
  if (video_ready) video_ready();
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // The icon the program was built with; a picture of it when it has none.
  w_->icon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  if (!w_->icon) {
    w_->icon = IconOf(icon);
    w_->own_icon = w_->icon != nullptr;
  }
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // Its own device context: the frame is drawn outside WM_PAINT on every change, and asking
  // for a fresh one each time costs more than the drawing.
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = &Win32::Procedure;
  wc.hInstance = instance;
  wc.hIcon = w_->icon;
  wc.hIconSm = w_->icon;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    std::cerr << "plontrik: cannot open a window: RegisterClassEx failed (" << GetLastError() << ")"
              << std::endl;
    return false;
  }
  w_->window = CreateWindowExW(0, kClassName, Wide(caption).c_str(), kWindowStyle, CW_USEDEFAULT,
                               CW_USEDEFAULT, kWindowWidth, kWindowHeight, nullptr, nullptr,
                               instance, nullptr);
  if (!w_->window) {
    std::cerr << "plontrik: cannot open a window: CreateWindowEx failed (" << GetLastError() << ")"
              << std::endl;
    return false;
  }
  caption_ = caption;
  SetWindowLongPtrW(w_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  w_->dc = GetDC(w_->window);
  SetStretchBltMode(w_->dc, COLORONCOLOR);
  for (BITMAPINFO* bi : {&w_->frame_info, &w_->scaled_info}) {
    bi->bmiHeader.biSize = sizeof bi->bmiHeader;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = 32;
    bi->bmiHeader.biCompression = BI_RGB;
  }
  w_->frame_info.bmiHeader.biWidth = kWindowWidth;
  const int hz = GetDeviceCaps(w_->dc, VREFRESH);
  w_->refresh_ticks = ticks_per_s_ / (hz > 1 ? hz : kFallbackRefreshHz);

  const bool fullscreen = view_.fullscreen;
  view_.fullscreen = false;
  SizeWindow();
  if (fullscreen) SetFullscreen(true);
  ShowWindow(w_->window, SW_SHOW);
  SetForegroundWindow(w_->window);
  return true;
}

void WinHost::SizeWindow() {
  // The screen's work area the window is on, without the task bar.
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(w_->window, MONITOR_DEFAULTTOPRIMARY), &mi);
  const RECT work = mi.rcWork;
  const int usable_w = work.right - work.left, usable_h = work.bottom - work.top;
  view_.scale = view_.scale == 0 ? DefaultWindowScale(usable_w, usable_h)
                                 : ScaleThatFits(view_.scale, usable_w, usable_h);
  RECT r{0, 0, kWindowWidth * view_.scale, kWindowHeight * view_.scale};
  AdjustWindowRectEx(&r, kWindowStyle, FALSE, 0);
  const int w = r.right - r.left, h = r.bottom - r.top;
  RECT at{};
  GetWindowRect(w_->window, &at);
  // Kept inside the work area, title bar first.
  const int x = std::max<int>(work.left, std::min<int>(at.left, work.right - w));
  const int y = std::max<int>(work.top, std::min<int>(at.top, work.bottom - h));
  SetWindowPos(w_->window, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  view_changed_ = true;
}

bool WinHost::SetFullscreen(bool on) {
  if (!w_->window || on == view_.fullscreen) return w_->window != nullptr;
  if (on) {
    w_->placement.length = sizeof(WINDOWPLACEMENT);
    w_->placed = GetWindowPlacement(w_->window, &w_->placement) != 0;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(w_->window, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT m = mi.rcMonitor;
    SetWindowLongPtrW(w_->window, GWL_STYLE, kFullscreenStyle | WS_VISIBLE);
    SetWindowPos(w_->window, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                 SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    ShowCursor(FALSE);
  } else {
    SetWindowLongPtrW(w_->window, GWL_STYLE, kWindowStyle | WS_VISIBLE);
    SetWindowPos(w_->window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    if (w_->placed) SetWindowPlacement(w_->window, &w_->placement);
    ShowCursor(TRUE);
  }
  view_.fullscreen = on;
  if (!on) SizeWindow();
  view_changed_ = true;
  return true;
}

void WinHost::SetWindowScale(int scale) {
  view_.scale = std::clamp(scale, kMinScale, kMaxScale);
  if (w_->window && !view_.fullscreen) SizeWindow();
}

void WinHost::SetAutomaticScale() {
  if (!w_->window || view_.fullscreen) return;
  view_.scale = 0;
  SizeWindow();
  if (on_view_change_) on_view_change_(ViewChange::kAutoScale, view_);
}

void WinHost::PauseChanged(bool paused) {
  const std::int64_t t = NowTicks();
  if (paused) {
    paused_at_ticks_ = t;
  } else {
    // The clock skips the pause: every timer goes on from where it stood.
    start_ticks_ += t - paused_at_ticks_;
  }
  scheduler().SetPaused(paused);
}

void WinHost::Program(ProgramAction action) {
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
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromWindow(w_->window, MONITOR_DEFAULTTOPRIMARY), &mi);
  const int most = std::max(
      {view_.scale,
       LargestFittingScale(mi.rcWork.right - mi.rcWork.left, mi.rcWork.bottom - mi.rcWork.top),
       kMinScale});
  const int next =
      std::clamp(view_.scale + (action == ProgramAction::kLarger ? 1 : -1), kMinScale, most);
  if (next != view_.scale) {
    SetWindowScale(next);
    if (on_view_change_) on_view_change_(ViewChange::kScale, view_);
  }
}

bool WinHost::Present(const WindowLayers& layers, bool whole) {
  const std::int64_t began = NowTicks();
  frame_.resize(static_cast<std::size_t>(kWindowWidth) * kWindowHeight);
  ComposeWindow(layers, *text_, frame_);
  const PauseLook paused = router_.Look();
  DrawPaused(frame_, *text_, router_, language());

  RECT client{};
  GetClientRect(w_->window, &client);
  if (client.right != client_w_ || client.bottom != client_h_) {
    client_w_ = client.right;
    client_h_ = client.bottom;
    whole = true;
  }
  if (client_w_ <= 0 || client_h_ <= 0) {
    // Minimised: nothing to draw into; the whole frame goes when it is back.
    shown_.clear();
    return false;
  }
  if (shown_.size() != frame_.size()) whole = true;
  if (whole) {
    scaler_.Place(PlaceFrame(client_w_, client_h_, view_.fullscreen ? 0 : view_.scale,
                             view_.fullscreen && view_.fit));
    rects_.assign(1, {0, 0, kWindowWidth, kWindowHeight});
    // The bars around the frame are black.
    const ViewRect at = scaler_.placement();
    const RECT bars[] = {{0, 0, client_w_, at.y},
                         {0, at.y + at.h, client_w_, client_h_},
                         {0, at.y, at.x, at.y + at.h},
                         {at.x + at.w, at.y, client_w_, at.y + at.h}};
    for (const RECT& b : bars) {
      if (b.right > b.left && b.bottom > b.top) {
        PatBlt(w_->dc, b.left, b.top, b.right - b.left, b.bottom - b.top, BLACKNESS);
      }
    }
  } else {
    ChangedRects(frame_, shown_, rects_);
  }
  bool sent = true;
  const ViewRect at = scaler_.placement();
  if (const int n = scaler_.whole_scale(); n > 0) {
    // GDI repeats each pixel as an n x n block. Each rectangle is handed over as a DIB of its
    // own rows, so the source's rows count from its top whatever way up GDI reads them.
    for (const FrameRect& r : rects_) {
      w_->frame_info.bmiHeader.biHeight = -r.h;
      const Pixel* rows = frame_.data() + static_cast<std::size_t>(r.y) * kWindowWidth;
      if (StretchDIBits(w_->dc, at.x + r.x * n, at.y + r.y * n, r.w * n, r.h * n, r.x, 0, r.w, r.h,
                        rows, &w_->frame_info, DIB_RGB_COLORS, kGdiCopy) == 0) {
        sent = false;
      }
    }
  } else {
    // A placement between whole scales is blended here, and shown pixel for pixel.
    scaled_.resize(static_cast<std::size_t>(client_w_) * client_h_);
    w_->scaled_info.bmiHeader.biWidth = client_w_;
    for (const FrameRect& r : rects_) {
      const ViewRect d = scaler_.Draw(frame_.data(), r, scaled_.data(), client_w_);
      w_->scaled_info.bmiHeader.biHeight = -d.h;
      const Pixel* rows = scaled_.data() + static_cast<std::size_t>(d.y) * client_w_;
      if (StretchDIBits(w_->dc, d.x, d.y, d.w, d.h, d.x, 0, d.w, d.h, rows, &w_->scaled_info,
                        DIB_RGB_COLORS, kGdiCopy) == 0) {
        sent = false;
      }
    }
  }
  GdiFlush();
  if (!sent) {
    shown_.clear();
    return false;
  }
  // Every frame is composed whole, so the one shown becomes the next one's storage.
  shown_.swap(frame_);
  pause_shown_ = paused;
  ++presents_;
  if (on_present_) {
    on_present_(static_cast<double>(began - start_ticks_) * 1000.0 / ticks_per_s_, RealMs());
  }
  return true;
}

bool WinHost::PumpMessages(bool& whole) {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) return false;
    // No TranslateMessage: the game reads keys, not characters, and a character message for
    // an Alt key would only beep.
    DispatchMessageW(&m);
  }
  if (closed_) return false;
  if (std::exchange(view_changed_, false)) whole = true;
  return true;
}

bool WinHost::WaitUntil(std::int64_t ticks) const {
  const std::int64_t left = ticks - NowTicks();
  if (left <= 0) return false;
  // Whole milliseconds, rounded up: a tick comes at most a millisecond late, never early.
  const auto ms = static_cast<DWORD>((left * 1000 + ticks_per_s_ - 1) / ticks_per_s_);
  return MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
         WAIT_OBJECT_0;
}

void WinHost::NoteInCaption(const std::string& caption) {
  if (!w_->window) return;
  SetWindowTextW(w_->window, Wide(caption).c_str());
  note_until_ticks_ = NowTicks() + TicksOfMs(kNoteCaptionMs);
}

void WinHost::EndNote() {
  if (note_until_ticks_ == 0 || NowTicks() < note_until_ticks_) return;
  SetWindowTextW(w_->window, Wide(caption_).c_str());
  note_until_ticks_ = 0;
}

void WinHost::Run(WindowClient& client) {
  router_.SetClient(&client);
  struct Forget {
    InputRouter& router;
    ~Forget() { router.SetClient(nullptr); }
  } forget{router_};
  // As in the other window: the first frame, then what play needs, all before the clock
  // starts, so that no tick waits on a disk or a font.
  if (!text_) text_ = std::make_unique<GdiText>();
  WindowLayers shown;
  client.Layers(shown);
  bool whole = !Present(shown, true);
  if (Ended()) return;
  if (std::string why = pads_.Start(); !why.empty()) {
    WarnOnce("controllers", "no game controllers: " + why);
  }
  for (const std::string& cue : preload_cues_) Cue(cue);
  for (const std::string& picture : preload_pictures_) LoadPicture(picture);
  for (float size : preload_sizes_) text_->Render("0", size);
  frame_.resize(shown_.size());
  if (!PumpMessages(whole)) return;
  if (whole) whole = !Present(shown, true);
  // Sleeps of a millisecond while the game runs, as the ticks need; back to the system's
  // default when it ends.
  w_->timer_period = timeBeginPeriod(1) == TIMERR_NOERROR;
  std::int64_t last_present = NowTicks();
  start_ticks_ = last_present - TicksOfMs(scheduler().Now());
  WindowLayers layers;
  bool waited = false;
  while (!Ended()) {
    // The loop passes at least every kQuietLookMs, often enough for a note's few seconds.
    EndNote();
    // After a wait for a key, the ticks that fell due meanwhile run first, each at its own
    // time, so the key comes after them as it would have without the wait.
    if (waited) scheduler().RunUntil(ElapsedMs(), [this] { return Ended(); });
    if (Ended()) return;
    if (!PumpMessages(whole)) return;
    std::int64_t now = ElapsedMs();
    pads_.Poll(now);

    const auto behind = Paused() ? std::nullopt : scheduler().NextDue();
    if (keep_every_tick_ && behind && now - *behind > kBacklogLimitMs) {
      start_ticks_ += TicksOfMs(now - *behind);
      now = *behind;
    }
    scheduler().DropBacklog(now, kBacklogLimitMs);
    scheduler().RunUntil(now, [this] { return Ended(); });
    if (Ended()) return;

    const bool pads = pads_.Connected() > 0;
    const auto due = Paused() ? std::nullopt : scheduler().NextDue();
    std::int64_t wake = start_ticks_ + TicksOfMs(due ? *due : now + kQuietLookMs);
    // A panel waiting for its key changes with no tick: the loop sleeps until a message comes
    // (or the next quiet look) instead of waking for each tick.
    waited = !pads && client.WaitsForKey();
    if (waited) wake = start_ticks_ + TicksOfMs(now + kQuietLookMs);
    if (pads) wake = std::min(wake, start_ticks_ + TicksOfMs(now + kPadLookMs));
    client.Layers(layers);
    if (whole || !(layers == shown) || !(pause_shown_ == router_.Look())) {
      const std::int64_t t = NowTicks();
      const std::int64_t next_frame = last_present + w_->refresh_ticks;
      if (t >= next_frame) {
        const bool sent = Present(layers, whole);
        last_present = t;
        whole = !sent;
        if (sent) std::swap(shown, layers);
      } else {
        wake = std::min(wake, next_frame);
      }
    }
    WaitUntil(wake);
  }
}

const std::vector<std::uint8_t>* WinHost::Cue(std::string_view game_path) {
  const std::string key(game_path);
  auto it = cues_.find(key);
  if (it == cues_.end()) {
    std::vector<std::uint8_t> bytes;
    // The same check as every host's, so all refuse the same files in the same words; the
    // checked file is then held in memory, so a cue in play reads no disk.
    if (auto file = CueFile(game_path)) {
      std::ifstream in(*file, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) bytes.clear();
      if (bytes.empty()) {
        const std::u8string name = file->u8string();
        WarnOnce(key, "cannot play sound " +
                          Printable({reinterpret_cast<const char*>(name.data()), name.size()}));
      }
    }
    it = cues_.emplace(key, std::move(bytes)).first;
  }
  return it->second.empty() ? nullptr : &it->second;
}

void WinHost::Preload(std::span<const std::string_view> cues,
                      std::span<const std::string_view> pictures,
                      std::initializer_list<float> sizes) {
  preload_cues_.assign(cues.begin(), cues.end());
  preload_pictures_.assign(pictures.begin(), pictures.end());
  preload_sizes_.assign(sizes.begin(), sizes.end());
}

void WinHost::PlayCue(std::string_view game_path) {
  // The menu's sound off or its volume at 0: no cue starts. (The steps between play whole.)
  if (router_.menu().Volume() == 0) return;
  const std::vector<std::uint8_t>* bytes = Cue(game_path);
  // A new cue cuts off the one still playing (PlaySound plays one at a time), and a missing
  // one just stops it.
  if (bytes) {
    PlaySoundW(reinterpret_cast<LPCWSTR>(bytes->data()), nullptr,
               SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
  } else {
    PlaySoundW(nullptr, nullptr, 0);
  }
  if (cue_log_.is_open() && bytes) {
    cue_log_ << scheduler().Now() << ' ' << game_path << std::endl;
  }
}

void WinHost::Randomize() {
  random().Randomize(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace plontrik
