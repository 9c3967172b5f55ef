/*
 * Loads XInputGetState at run time and polls up to four controller slots, turning each reading
 * into router events by comparing it with that slot's last reading. Start tries xinput1_4.dll,
 * then xinput9_1_0.dll, and keeps the first DLL that has the call. Until Start succeeds, Poll does
 * nothing. Take sends Back presses, button edges and stick leans to the router. When a pad
 * disappears, Take reports it gone.
 */
#include "hosts/windows/xinput_pads.h"

#include <utility>

#include "hosts/windows/win32.h"

namespace plontrik {

namespace {

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

// An empty slot is asked again after this long.
constexpr std::int64_t kEmptySlotMs = 1000;

struct Bit {
  std::uint16_t mask;
  PadButton button;
};
constexpr Bit kButtons[] = {
    {XINPUT_GAMEPAD_A, PadButton::kSouth},          {XINPUT_GAMEPAD_B, PadButton::kEast},
    {XINPUT_GAMEPAD_START, PadButton::kStart},      {XINPUT_GAMEPAD_DPAD_LEFT, PadButton::kLeft},
    {XINPUT_GAMEPAD_DPAD_RIGHT, PadButton::kRight}, {XINPUT_GAMEPAD_DPAD_UP, PadButton::kUp},
    {XINPUT_GAMEPAD_DPAD_DOWN, PadButton::kDown},
};
// The stick's two directions have places of their own beside the buttons' bits.
constexpr std::uint32_t kStickLeft = 0x10000;
// Both values lie above every 16-bit button mask, so the stick's directions never collide with a
// button's mask.
constexpr std::uint32_t kStickRight = 0x10001;

}  // namespace

XInputPads::~XInputPads() {
  if (dll_) FreeLibrary(static_cast<HMODULE>(dll_));
}

std::string XInputPads::Start() {
  // Calling Start again keeps the library that is already loaded.
  if (dll_) return {};
  for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll"}) {
    // The search is limited to the system folder, so a DLL of the same name beside the program is
    // not picked up.
    HMODULE dll = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!dll) continue;
    FARPROC f = GetProcAddress(dll, "XInputGetState");
    if (!f) {
      FreeLibrary(dll);
      continue;
    }
    dll_ = dll;
    get_state_ = reinterpret_cast<void*>(f);
    return {};
  }
  return "no XInput on this system";
}

int XInputPads::Connected() const {
  int n = 0;
  for (const PadReading& r : last_) n += r.connected ? 1 : 0;
  return n;
}

void XInputPads::Poll(std::int64_t now_ms) {
  if (!get_state_) return;
  const auto get = reinterpret_cast<GetState>(get_state_);
  for (int slot = 0; slot < kSlots; ++slot) {
    // Connected slots are read on every poll. Empty slots are read only once their next_look_ time
    // has passed. next_look_ starts at 0, so the first poll asks every slot.
    if (!last_[slot].connected && now_ms < next_look_[slot]) continue;
    XINPUT_STATE state{};
    PadReading now;
    if (get(static_cast<DWORD>(slot), &state) == ERROR_SUCCESS) {
      now.connected = true;
      now.buttons = state.Gamepad.wButtons;
      now.stick_x = state.Gamepad.sThumbLX;
    } else {
      // A failed read waits one second before the next try. Take still runs, so a pad that was
      // just unplugged is reported gone.
      next_look_[slot] = now_ms + kEmptySlotMs;
    }
    Take(slot, now);
  }
}

void XInputPads::Take(int slot, const PadReading& now) {
  PadReading& was = last_[slot];
  const InputSource source = InputSource::Pad(slot);
  if (was.connected && !now.connected) {
    router_.SourceGone(source);
    // Resetting the last reading means a pad that reconnects has every held button reported as
    // newly pressed.
    was = {};
    stick_[slot] = 0;
    return;
  }
  if (!now.connected) return;
  // Back acts only on the press edge and goes to Back, not to Button.
  if ((now.buttons & XINPUT_GAMEPAD_BACK) && !(was.buttons & XINPUT_GAMEPAD_BACK)) {
    router_.Back(source);
  }
  for (const Bit& b : kButtons) {
    const bool down = (now.buttons & b.mask) != 0;
    if (down == ((was.buttons & b.mask) != 0)) continue;
    router_.Button(source, b.mask, b.button, down ? KeyChange::kDown : KeyChange::kUp);
  }
  int& lean = stick_[slot];
  int next = lean;
  // Hysteresis: after leaning right, a stick at 10000 keeps lean 1 because it is not below
  // kStickRelease. At 8000 it drops to 0. From -1 to 20000, left is released before right is
  // pressed.
  if (now.stick_x <= -kStickPress) {
    next = -1;
  } else if (now.stick_x >= kStickPress) {
    next = 1;
  } else if (now.stick_x > -kStickRelease && now.stick_x < kStickRelease) {
    next = 0;
  }
  if (next != lean) {
    if (lean != 0) {
      router_.Button(source, lean < 0 ? kStickLeft : kStickRight,
                     lean < 0 ? PadButton::kLeft : PadButton::kRight, KeyChange::kUp);
    }
    if (next != 0) {
      router_.Button(source, next < 0 ? kStickLeft : kStickRight,
                     next < 0 ? PadButton::kLeft : PadButton::kRight, KeyChange::kDown);
    }
    lean = next;
  }
  was = now;
}

}  // namespace plontrik
