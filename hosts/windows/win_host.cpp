#include "hosts/windows/win_host.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <utility>

#include "hosts/windows/gdi_presenter.h"
#include "hosts/windows/gdi_text.h"
#include "hosts/windows/win32.h"
#include "session/player_settings.h"

namespace plontrik {

namespace {

constexpr const wchar_t* kClassName = L"PlontrikWindow";
// Frames go out at most this often when the display does not say its refresh rate.
constexpr int kFallbackRefreshHz = 60;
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
  GdiPresenter presenter;
  // Where the window was before fullscreen.
  WINDOWPLACEMENT placement{};
  bool placed = false;
  bool timer_period = false;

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
  loop_.StartClock();
  Randomize();
}

WinHost::~WinHost() {
  if (w_->timer_period) timeEndPeriod(1);
  if (w_->window) DestroyWindow(w_->window);
  if (w_->own_icon && w_->icon) DestroyIcon(w_->icon);
}

std::int64_t WinHost::NowNs() const {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  // In two parts, so that a counter of many ticks a second does not overflow.
  return t.QuadPart / ticks_per_s_ * 1'000'000'000 +
         t.QuadPart % ticks_per_s_ * 1'000'000'000 / ticks_per_s_;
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
  const int hz = GetDeviceCaps(w_->dc, VREFRESH);
  refresh_ns_ = 1'000'000'000 / (hz > 1 ? hz : kFallbackRefreshHz);

  const bool fullscreen = view_.fullscreen;
  view_.fullscreen = false;
  SizeWindow();
  if (fullscreen) SetFullscreen(true);
  ShowWindow(w_->window, SW_SHOW);
  SetForegroundWindow(w_->window);
  return true;
}

std::optional<ViewRect> WinHost::WorkArea() const {
  // The screen's work area the window is on, without the task bar.
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfoW(MonitorFromWindow(w_->window, MONITOR_DEFAULTTOPRIMARY), &mi)) {
    return std::nullopt;
  }
  const RECT work = mi.rcWork;
  return ViewRect{work.left, work.top, work.right - work.left, work.bottom - work.top};
}

void WinHost::SizeWindow() {
  const ViewRect area = WorkArea().value_or(ViewRect{0, 0, kWindowWidth, kWindowHeight});
  const RECT work{area.x, area.y, area.x + area.w, area.y + area.h};
  const int usable_w = area.w, usable_h = area.h;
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
  if (w_->window) loop_.SetAutomaticScale();
}

bool WinHost::Show(const std::vector<Pixel>& frame, const std::vector<FrameRect>& rects,
                   bool whole) {
  return w_->presenter.Show(w_->window, w_->dc, view_, frame, rects, whole);
}

bool WinHost::Pump(bool, bool& whole) {
  // The loop passes at least every quiet look, often enough for a note's few seconds.
  EndNote();
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) return false;
    // No TranslateMessage: the game reads keys, not characters, and a character message for
    // an Alt key would only beep.
    DispatchMessageW(&m);
  }
  if (closed_) return false;
  if (std::exchange(view_changed_, false)) whole = true;
  pads_.Poll(loop_.Ms());
  return true;
}
bool WinHost::WaitUntilNs(std::int64_t ns) {
  const std::int64_t left = ns - NowNs();
  if (left <= 0) return false;
  // Whole milliseconds, rounded up: a tick comes at most a millisecond late, never early.
  const auto ms = static_cast<DWORD>((left + 999'999) / 1'000'000);
  return MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
         WAIT_OBJECT_0;
}

void WinHost::NoteInCaption(const std::string& caption) {
  if (!w_->window) return;
  SetWindowTextW(w_->window, Wide(caption).c_str());
  note_until_ns_ = NowNs() + std::int64_t{kNoteCaptionMs} * 1'000'000;
}

void WinHost::EndNote() {
  if (note_until_ns_ == 0 || NowNs() < note_until_ns_) return;
  SetWindowTextW(w_->window, Wide(caption_).c_str());
  note_until_ns_ = 0;
}

void WinHost::Run(WindowClient& client) {
  // As in the other window: the first frame, then what play needs, all before the clock
  // starts, so that no tick waits on a disk or a font.
  if (!text_) text_ = std::make_unique<GdiText>();
  loop_.Run(client, *text_, [this] {
    if (std::string why = pads_.Start(); !why.empty()) {
      WarnOnce("controllers", "no game controllers: " + why);
    }
    for (const std::string& cue : preload_cues_) audio_.Load(cue);
    for (const std::string& picture : preload_pictures_) LoadPicture(picture);
    for (float size : preload_sizes_) text_->Render("0", size);
    // Sleeps of a millisecond while the game runs, as the ticks need; back to the system's
    // default when it ends.
    w_->timer_period = timeBeginPeriod(1) == TIMERR_NOERROR;
  });
}

void WinHost::Preload(std::span<const std::string_view> cues,
                      std::span<const std::string_view> pictures,
                      std::initializer_list<float> sizes) {
  preload_cues_.assign(cues.begin(), cues.end());
  preload_pictures_.assign(pictures.begin(), pictures.end());
  preload_sizes_.assign(sizes.begin(), sizes.end());
}

void WinHost::PlayCue(std::string_view game_path) {
  audio_.Play(game_path, router_.menu().Volume());
}

void WinHost::Randomize() {
  random().Randomize(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace plontrik
