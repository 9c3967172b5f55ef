/*
 * Maps the settings file's key names to game key codes and back, and checks a player's
 * comma-separated list of names. Every lookup walks the one table kNames in its order, so the
 * first row with a code is the name given back for that code. RowsOf splits and refuses a value
 * for both KeyCodesFromNames, which turns the accepted rows into distinct codes, and
 * CheckKeyNames, which turns them into a canonical spelling. Both refuse a name the table lacks
 * and any key IsOwnKeyCode reserves.
 */
#include "session/key_names.h"

#include <algorithm>

#include "platform/key_codes.h"
#include "platform/printable.h"

namespace plontrik {

namespace {

// The keypad's digits are named by what they give with NumLock on; with it off they are the
// arrows and the keys above them, which stay what they are.
constexpr KeyName kNames[] = {
    {"A", 65},          {"B", 66},           {"C", 67},         {"D", 68},
    {"E", 69},          {"F", 70},           {"G", 71},         {"H", 72},
    {"I", 73},          {"J", 74},           {"K", 75},         {"L", 76},
    {"M", 77},          {"N", 78},           {"O", 79},         {"P", 80},
    {"Q", 81},          {"R", 82},           {"S", 83},         {"T", 84},
    {"U", 85},          {"V", 86},           {"W", 87},         {"X", 88},
    {"Y", 89},          {"Z", 90},           {"0", 48},         {"1", 49},
    {"2", 50},          {"3", 51},           {"4", 52},         {"5", 53},
    {"6", 54},          {"7", 55},           {"8", 56},         {"9", 57},
    {"F1", 112},        {"F2", 113},         {"F3", 114},       {"F4", 115},
    {"F5", 116},        {"F6", 117},         {"F7", 118},       {"F8", 119},
    {"F9", 120},        {"F10", 121},        {"F11", 122},      {"F12", 123},
    {"Backspace", 8},   {"Tab", 9},          {"Return", 13},    {"Keypad Enter", 13},
    {"Left Shift", 16}, {"Right Shift", 16}, {"Left Ctrl", 17}, {"Right Ctrl", 17},
    {"Left Alt", 18},   {"Right Alt", 18},   {"Pause", 19},     {"CapsLock", 20},
    {"Escape", 27},     {"Space", 32},       {"PageUp", 33},    {"PageDown", 34},
    {"End", 35},        {"Home", 36},        {"Left", 37},      {"Up", 38},
    {"Right", 39},      {"Down", 40},        {"Insert", 45},    {"Delete", 46},
    {"Keypad 0", 96},   {"Keypad 1", 97},    {"Keypad 2", 98},  {"Keypad 3", 99},
    {"Keypad 4", 100},  {"Keypad 5", 101},   {"Keypad 6", 102}, {"Keypad 7", 103},
    {"Keypad 8", 104},  {"Keypad 9", 105},   {"Keypad *", 106}, {"Keypad +", 107},
    {"Keypad ,", 108},  {"Keypad -", 109},   {"Keypad .", 110}, {"Keypad /", 111},
    {";", 186},         {"=", 187},          {",", 188},        {"-", 189},
    {".", 190},         {"/", 191},          {"`", 192},        {"[", 219},
    {"\\", 220},        {"]", 221},          {"'", 222},
};

// Linear search over the table with SameLetters. A null result means the name is unknown, which
// RowsOf turns into a refusal and KeyCodeForName into nothing.
const KeyName* Find(std::string_view name) {
  for (const KeyName& key : kNames) {
    if (SameLetters(key.name, name)) return &key;
  }
  return nullptr;
}

// Only spaces and tabs are trimmed; any other white space stays part of the name, and the name
// then matches no row.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Splits a value into the table's rows; returns why not, or nothing.
std::string RowsOf(std::string_view value, std::vector<const KeyName*>& rows) {
  // Cleared first, so rows from an earlier call never mix in.
  rows.clear();
  // No name at all: the player has none of their own, and the game's keys act alone.
  if (TrimBlanks(value).empty()) return {};
  // Each pass takes the text up to the next comma. "A, Left Shift ,A" yields A, then Left Shift,
  // and the second A is dropped as the same row. "A," fails on the empty name after the comma.
  while (true) {
    const std::size_t comma = value.find(',');
    const std::string_view name = TrimBlanks(value.substr(0, comma));
    if (name.empty()) return "a key name is missing (names go between commas)";
    const KeyName* key = Find(name);
    if (key == nullptr) return QuotedPrintable(name, 60) + " is not a key name the game knows";
    // Reserved keys are refused outright rather than skipped, so the whole value is turned down.
    if (IsOwnKeyCode(key->code)) {
      return QuotedPrintable(name, 60) + " is one of the game's own keys and keeps its meaning";
    }
    // Repeats are judged by row, not by code: "Left Shift, Right Shift" keeps both rows, though
    // both give code 16.
    if (std::find(rows.begin(), rows.end(), key) == rows.end()) rows.push_back(key);
    // Only the last name has no comma after it, and reaching it with every name accepted is
    // success.
    if (comma == std::string_view::npos) return {};
    value.remove_prefix(comma + 1);
  }
}

}  // namespace

std::span<const KeyName> KeyNames() { return kNames; }

std::optional<std::int16_t> KeyCodeForName(std::string_view name) {
  if (const KeyName* key = Find(name)) return key->code;
  return std::nullopt;
}

// Returns the first row with the code, which is why 13 gives "Return" and not "Keypad Enter". An
// empty view means no row has the code.
std::string_view KeyNameForCode(std::int16_t code) {
  for (const KeyName& key : kNames) {
    if (key.code == code) return key.name;
  }
  return {};
}

bool IsOwnKeyCode(std::int16_t code) {
  static constexpr std::int16_t kOwn[] = {vk::Space,   vk::Enter, vk::Left, vk::Right, vk::Up,
                                          vk::Down,    vk::J,     vk::N,    'P',       19 /*Pause*/,
                                          122 /*F11*/, 27 /*Esc, the menu's*/};
  return std::find(std::begin(kOwn), std::end(kOwn), code) != std::end(kOwn);
}

std::string KeyCodesFromNames(std::string_view value, std::vector<std::int16_t>& codes) {
  codes.clear();
  std::vector<const KeyName*> rows;
  // A refusal from RowsOf is passed on with `codes` left empty, since it was cleared above.
  if (std::string why = RowsOf(value, rows); !why.empty()) return why;
  for (const KeyName* key : rows) {
    // A second pass drops repeats by code, so "Left Shift, Right Shift" gives 16 just once.
    if (std::find(codes.begin(), codes.end(), key->code) == codes.end()) codes.push_back(key->code);
  }
  return {};
}

std::string CheckKeyNames(std::string_view value, std::string& normal) {
  std::vector<const KeyName*> rows;
  if (std::string why = RowsOf(value, rows); !why.empty()) return why;
  // Cleared only once the value is accepted, so after a refusal `normal` keeps whatever the caller
  // had in it.
  normal.clear();
  for (const KeyName* key : rows) {
    if (!normal.empty()) normal += ", ";
    // Each row's own name is used, so a player's "Right Shift" stays "Right Shift" and does not
    // become "Left Shift", the first name of its code.
    normal += key->name;
  }
  return {};
}

}  // namespace plontrik
