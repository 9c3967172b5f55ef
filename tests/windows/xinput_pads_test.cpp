// XInput readings into the router: what each button and the stick give the game, the pause on
// Back, and a pad pulled out while it holds something.
#include "hosts/windows/xinput_pads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/windows/win32.h"
#include "platform/key_codes.h"
#include "session/input_router.h"

namespace plontrik {
namespace {

// The keys that reach the game, with a button meaning on the screen shown.
class Client : public WindowClient {
 public:
  // Each call is logged as a word and the key's number, so a test compares the whole order of what
  // the router sent with one vector.
  void KeyDown(std::int16_t code) override { log.push_back("down " + std::to_string(code)); }
  void KeyUp(std::int16_t code) override { log.push_back("up " + std::to_string(code)); }
  void KeyRelease(std::int16_t code) override { log.push_back("let go " + std::to_string(code)); }
  void Layers(WindowLayers&) const override {}
  // Buttons outside this switch give no key; the first test expects the shoulder, X and Y buttons
  // to reach the client not at all.
  std::optional<std::int16_t> ButtonKey(PadButton b) const override {
    switch (b) {
      case PadButton::kSouth:
        return vk::Space;
      case PadButton::kEast:
        return vk::N;
      case PadButton::kStart:
        return vk::Enter;
      case PadButton::kLeft:
        return vk::Left;
      case PadButton::kRight:
        return vk::Right;
      case PadButton::kUp:
        return vk::Up;
      case PadButton::kDown:
        return vk::Down;
    }
    return std::nullopt;
  }
  std::vector<std::string> log;
};

// Records every pause change in order, so a test sees how often Back toggled and which way.
class Host : public InputHost {
 public:
  void PauseChanged(bool paused) override { pauses.push_back(paused); }
  void Program(ProgramAction) override {}
  std::vector<bool> pauses;
};

class XInput : public ::testing::Test {
 protected:
  // The client is set before any reading, so every key the pads produce lands in client.log.
  XInput() { router.SetClient(&client); }
  // One call stands for one poll of pad 0; the defaults give a connected pad with its stick
  // centred.
  void Read(std::uint16_t buttons, std::int16_t stick = 0, bool connected = true) {
    pads.Take(0, PadReading{connected, buttons, stick});
  }
  Host host;
  Client client;
  // Members are built in the order declared: the router needs host, and the pads need the router.
  InputRouter router{host};
  XInputPads pads{router};
};

// Build the same strings Client logs, so the expected vectors match them exactly.
std::string Down(std::int16_t code) { return "down " + std::to_string(code); }
std::string Up(std::int16_t code) { return "up " + std::to_string(code); }

TEST_F(XInput, EachButtonGivesTheKeyItMeansAndComesUpAsIt) {
  const struct {
    std::uint16_t bit;
    std::int16_t code;
  } cases[] = {
      {XINPUT_GAMEPAD_A, vk::Space},          {XINPUT_GAMEPAD_B, vk::N},
      {XINPUT_GAMEPAD_START, vk::Enter},      {XINPUT_GAMEPAD_DPAD_LEFT, vk::Left},
      {XINPUT_GAMEPAD_DPAD_RIGHT, vk::Right}, {XINPUT_GAMEPAD_DPAD_UP, vk::Up},
      {XINPUT_GAMEPAD_DPAD_DOWN, vk::Down},
  };
  for (const auto& c : cases) {
    client.log.clear();
    Read(c.bit);
    Read(c.bit);  // held: nothing new
    Read(0);
    EXPECT_EQ(client.log, (std::vector<std::string>{Down(c.code), Up(c.code)})) << c.bit;
  }
  // The shoulder buttons and the others mean nothing to the game.
  client.log.clear();
  Read(XINPUT_GAMEPAD_LEFT_SHOULDER | XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_Y);
  Read(0);
  EXPECT_TRUE(client.log.empty());
}

TEST_F(XInput, TheStickLeansPastAThresholdAndComesBackWithinAnother) {
  // Traced against the expected log: 12000 presses Right, 11000 and 9001 keep it, 9000 lets it up;
  // -12000 presses Left, -9500 keeps it; 12500 gives Left up and then Right down, and 0 lets Right
  // up.
  for (int x : {5000, 11999, 12000, 11000, 9001, 9000, -11999, -12000, -9500, 12500, 0}) {
    Read(0, static_cast<std::int16_t>(x));
  }
  EXPECT_EQ(client.log, (std::vector<std::string>{Down(vk::Right), Up(vk::Right), Down(vk::Left),
                                                  Up(vk::Left), Down(vk::Right), Up(vk::Right)}));
}

// Pausing follows the press alone: holding Back and letting it go add nothing, and the next press
// resumes.
TEST_F(XInput, BackPausesAndResumesOncePerPress) {
  Read(XINPUT_GAMEPAD_BACK);
  Read(XINPUT_GAMEPAD_BACK);
  Read(0);
  EXPECT_EQ(host.pauses, (std::vector<bool>{true}));
  Read(XINPUT_GAMEPAD_BACK);
  EXPECT_EQ(host.pauses, (std::vector<bool>{true, false}));
}

// Stick 20000 holds Right beside A; unplugging sends KeyRelease, not KeyUp, for each held key,
// Space first.
TEST_F(XInput, APadPulledOutLetsGoOfWhatItHeld) {
  Read(XINPUT_GAMEPAD_A, 20000);
  EXPECT_EQ(pads.Connected(), 1);
  Read(0, 0, false);
  EXPECT_EQ(pads.Connected(), 0);
  EXPECT_EQ(client.log, (std::vector<std::string>{Down(vk::Space), Down(vk::Right),
                                                  "let go " + std::to_string(vk::Space),
                                                  "let go " + std::to_string(vk::Right)}));
  // Plugged in again with nothing held, it starts afresh.
  client.log.clear();
  // A fresh down shows the earlier hold was forgotten.
  Read(XINPUT_GAMEPAD_A);
  EXPECT_EQ(client.log, (std::vector<std::string>{Down(vk::Space)}));
}

}  // namespace
}  // namespace plontrik
