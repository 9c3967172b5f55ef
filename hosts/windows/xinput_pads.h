#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "session/input_router.h"

namespace plontrik {

// One XInput controller's state as the router needs it: the buttons it holds and where the
// left stick leans.
struct PadReading {
  bool connected = false;
  std::uint16_t buttons = 0;  // XINPUT_GAMEPAD_* bits
  std::int16_t stick_x = 0;
};

// The game controllers through XInput, loaded when the game starts (xinput1_4.dll, else
// xinput9_1_0.dll), so the program links no XInput and a machine without it simply has none.
// XInput's pads all share one layout, so no mapping is needed: the D-pad and the left stick
// walk, A is the south button, B the east, Start takes each panel, Back pauses.
class XInputPads {
 public:
  // As the window's controllers: the stick counts past this much of its travel and stops
  // counting back within kStickRelease.
  static constexpr int kStickPress = 12000;
  static constexpr int kStickRelease = 9000;
  static constexpr int kSlots = 4;

  explicit XInputPads(InputRouter& router) : router_(router) {}
  ~XInputPads();
  XInputPads(const XInputPads&) = delete;
  XInputPads& operator=(const XInputPads&) = delete;

  // Loads XInput; why not, or nothing.
  std::string Start();
  // Reads the pads. A slot with nothing plugged in is looked at again only now and then: on
  // some machines asking an empty slot takes a while.
  void Poll(std::int64_t now_ms);
  int Connected() const;

  // What a reading changed, handed to the router: public so the tests can feed readings.
  void Take(int slot, const PadReading& now);

 private:
  InputRouter& router_;
  void* dll_ = nullptr;
  void* get_state_ = nullptr;
  std::array<PadReading, kSlots> last_{};
  std::array<int, kSlots> stick_{};
  std::array<std::int64_t, kSlots> next_look_{};
};

}  // namespace plontrik
