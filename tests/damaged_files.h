#pragma once
// The run-time files the game reads and the ways each can be damaged, with a folder holding
// good copies of them that a test spoils one at a time. Shared, so that every host faces the
// same damaged files.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace plontrik::testing {

using Bytes = std::vector<char>;

inline Bytes ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct RuntimeFile {
  const char* file;       // under the game's folder
  const char* game_path;  // as the game asks for it
  const char* kind;       // the item kind of a picture, empty for a sound
};

inline constexpr RuntimeFile kFiles[] = {
    {"img/hardware/obj_cpu.gif", "\\img\\hardware\\obj_cpu.gif", "CPU"},
    {"img/hardware/obj_ram.gif", "\\img\\hardware\\obj_ram.gif", "RAM"},
    {"img/hardware/obj_gfx.gif", "\\img\\hardware\\obj_gfx.gif", "GFX"},
    {"lyd/kasse.wav", "\\lyd\\kasse.wav", ""},
    {"lyd/argh.wav", "\\lyd\\argh.wav", ""},
    {"lyd/ching.wav", "\\lyd\\ching.wav", ""},
};

enum class Damage {
  kMissing,
  kEmpty,
  kTruncated,
  kNoise,
  kPng,        // a PNG under the file's name
  kOtherKind,  // a sound under a picture's name, a picture under a sound's
  kHugeGif,    // a GIF whose header claims 30000 x 30000 pixels
  kCutEarly,   // only the first 10 bytes
  kNoSound,    // a well-formed WAV whose sound data is empty
  kFolder,     // a folder under the file's name
  kFifo,       // a named pipe under the file's name: opening it would block
};

struct DamageCase {
  Damage damage;
  const char* what;
  const char* picture_reason;  // what the line naming a damaged picture says why
  const char* sound_reason;    // and a damaged sound
};

inline constexpr DamageCase kDamages[] = {
    {Damage::kMissing, "missing", "no such file", "no such file"},
    {Damage::kEmpty, "empty", "the file is empty", "the file is empty"},
    {Damage::kTruncated, "truncated half-way", "cut short", "cut short"},
    {Damage::kNoise, "random bytes", "not a GIF", "not a WAV sound"},
    {Damage::kPng, "a PNG", "not a GIF", "not a WAV sound"},
    {Damage::kOtherKind, "a file of the other kind", "not a GIF", "not a WAV sound"},
    {Damage::kHugeGif, "a GIF claiming 30000 x 30000 pixels", "larger than the window",
     "not a WAV sound"},
    {Damage::kCutEarly, "cut after 10 bytes", "cut short", "cut short"},
    {Damage::kNoSound, "a WAV with no sound in it", "not a GIF", "the sound is empty"},
    {Damage::kFolder, "a folder", "a folder, not a file", "a folder, not a file"},
    {Damage::kFifo, "a FIFO", "a FIFO, not a file", "a FIFO, not a file"},
};

inline bool IsPicture(const RuntimeFile& f) { return f.kind[0] != '\0'; }

inline std::string GamePathOfKind(const std::string& kind) {
  for (const RuntimeFile& f : kFiles) {
    if (kind == f.kind) return f.game_path;
  }
  return "";
}

// Replaces f in the game folder `root` by its damaged form; the good copies it starts from
// are the build's own.
inline void Spoil(const std::filesystem::path& root, const RuntimeFile& f, Damage damage) {
  const std::filesystem::path file = root / f.file;
  const Bytes good = ReadAll(file);
  const std::filesystem::path build = PLONTRIK_BUILD_DIR;
  switch (damage) {
    case Damage::kMissing:
      std::filesystem::remove(file);
      return;
    case Damage::kEmpty:
      return WriteAll(file, {});
    case Damage::kTruncated:
      return WriteAll(file, Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    case Damage::kNoise: {
      Bytes noise(4096);
      std::uint32_t x = 12345;
      for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
      }
      return WriteAll(file, noise);
    }
    case Damage::kPng:
      return WriteAll(
          file, ReadAll(std::filesystem::path(PLONTRIK_SOURCE_DIR) / "assets/design/cpu.png"));
    case Damage::kOtherKind:
      return WriteAll(
          file, ReadAll(build / (IsPicture(f) ? "lyd/argh.wav" : "img/hardware/obj_ram.gif")));
    case Damage::kHugeGif: {
      Bytes huge = ReadAll(build / "img/hardware/obj_cpu.gif");
      // Logical screen width and height, little-endian: 30000 = 0x7530.
      huge[6] = 0x30, huge[7] = 0x75, huge[8] = 0x30, huge[9] = 0x75;
      return WriteAll(file, huge);
    }
    case Damage::kCutEarly:
      return WriteAll(file, Bytes(good.begin(), good.begin() + 10));
    case Damage::kNoSound: {
      // 16-bit mono 44.1 kHz with a data chunk of length 0.
      const unsigned char wav[] = {'R', 'I', 'F',  'F',  36,  0,   0,    0,    'W',  'A', 'V',
                                   'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,    1,   0,
                                   1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58, 0x01, 0,   2,
                                   0,   16,  0,    'd',  'a', 't', 'a',  0,    0,    0,   0};
      return WriteAll(file, Bytes(std::begin(wav), std::end(wav)));
    }
    case Damage::kFolder:
      std::filesystem::remove(file);
      std::filesystem::create_directory(file);
      return;
    case Damage::kFifo:
      std::filesystem::remove(file);
      ::mkfifo(file.c_str(), 0600);
      return;
  }
}

// The good run-time files of the build, copied to a fresh folder that is removed afterwards.
class GameFolder {
 public:
  GameFolder() : tree_("plontrik-bad-files-" + std::to_string(++count_)) {
    for (const RuntimeFile& f : kFiles) {
      std::filesystem::create_directories((root() / f.file).parent_path());
      std::filesystem::copy_file(std::filesystem::path(PLONTRIK_BUILD_DIR) / f.file,
                                 root() / f.file);
    }
  }

  const std::filesystem::path& root() const { return tree_.root(); }

  void Spoil(const RuntimeFile& f, Damage damage) const { testing::Spoil(root(), f, damage); }

 private:
  static inline int count_ = 0;
  TempTree tree_;
};

}  // namespace plontrik::testing
