// The baselines of the Windows window, as little as Windows needs to show a 640 x 480 frame.
//   plontrik_bare_win32 first         shows one frame, prints the wall clock when it was
//                                     drawn (ns since 1970) and exits
//   plontrik_bare_win32 idle SECONDS  shows one frame and waits for messages
//   plontrik_bare_win32 naive SECONDS draws a whole new frame every 10 ms, the simplest way
//                                     to show a game that draws every main tick
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "hosts/windows/win32.h"

namespace {

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

std::int64_t WallNs() {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  const std::uint64_t t = (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
  // From 100 ns since 1601 to ns since 1970.
  return static_cast<std::int64_t>(t - 116444736000000000ULL) * 100;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::wstring mode = argc > 1 ? argv[1] : L"first";
  const double seconds = argc > 2 ? std::wcstod(argv[2], nullptr) : 10.0;
  WNDCLASSW wc{};
  wc.lpfnWndProc = &Procedure;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"bare";
  RegisterClassW(&wc);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT r{0, 0, 640, 480};
  AdjustWindowRect(&r, style, FALSE);
  HWND window =
      CreateWindowW(L"bare", L"bare", style | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                    r.right - r.left, r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 1;
  std::vector<std::uint32_t> frame(640 * 480, 0x336699);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 640;
  bi.bmiHeader.biHeight = -480;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(window);
  const auto draw = [&] {
    StretchDIBits(dc, 0, 0, 640, 480, 0, 0, 640, 480, frame.data(), &bi, DIB_RGB_COLORS,
                  plontrik::kGdiCopy);
    GdiFlush();
  };
  draw();
  if (mode == L"first") {
    std::printf("%lld\n", static_cast<long long>(WallNs()));
    return 0;
  }
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  MSG m;
  if (mode == L"idle") {
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    return 0;
  }
  timeBeginPeriod(1);
  for (std::uint32_t n = 0; GetTickCount64() < end; ++n) {
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint32_t>(i + n);
    draw();
    Sleep(10);
  }
  timeEndPeriod(1);
  return 0;
}
