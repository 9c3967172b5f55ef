// Damaged run-time files: whatever lies in the game's folder, the game starts and plays a
// whole shift; a picture that cannot be read gives way to the built-in one of the same kind,
// a sound that cannot be read plays nothing, and each failing file is named once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "damaged_files.h"
#include "player.h"
#include "scenario.h"

namespace plontrik {
namespace {

using testing::Damage;
using testing::DamageCase;
using testing::DropPlace;
using testing::GameFolder;
using testing::GamePathOfKind;
using testing::IsPicture;
using testing::kCaughtAt600;
using testing::kCpu;
using testing::kDamages;
using testing::kFiles;
using testing::kGfx;
using testing::kRam;
using testing::RuntimeFile;
using testing::Scenario;
using testing::Steer;

// What a whole shift played by the autopilot below saw.
struct ShiftLog {
  bool ended = false;  // the closing panel came
  std::set<std::string> kinds_thrown;
  int sorted = 0;
  int missed = 0;
  std::vector<std::string> wrong_pictures;  // throws whose picture did not fit their kind
};

// A 1-minute shift with a simple player: the first throw is left to land, the next ones are
// waited for at the starting place, caught, carried to their box and let go of there, and
// after six sorted items every throw is left to land. The kinds come round in turn, CPU,
// RAM, GFX, so that every picture is asked for.
// `broken_kinds` are the kinds whose picture file is spoiled.
ShiftLog PlayShift(Scenario& sc, const std::set<std::string>& broken_kinds) {
  ShiftLog log;
  frmGame& g = sc.game();
  // Every throw at -150, which comes into reach of the worker at 600.
  const char* const kinds[] = {kCpu, kRam, kGfx};
  sc.StartShift(1, kinds[0], kCaughtAt600);
  if (g.gameState != stPlaying) return log;
  // The draws of the next throws; none is taken before the first throw is over.
  for (int i = 1; i < 200; ++i)
    sc.Run(std::string("random ") + kinds[i % 3] + "\nrandom " + kCaughtAt600);

  int throws = 0;
  bool was_fresh = false;
  bool was_dropped = false;
  bool was_angry = false;
  const std::int64_t give_up = sc.Now() + 200'000;
  while (g.gameState != stShiftOver && sc.Now() < give_up) {
    const bool fresh = g.itemX == 9000 && g.img_hardware.Top == 3360;
    if (fresh && !was_fresh) {
      ++throws;
      log.kinds_thrown.insert(g.itemKind);
      // A spoiled file gives way to the built-in picture of the kind; a good one is used.
      const PictureBox& builtin = g.itemKind == "CPU"   ? g.imgCPU
                                  : g.itemKind == "RAM" ? g.imgRAM
                                                        : g.imgGFX;
      const PictureRef& p = g.img_hardware.Picture;
      const bool fits = broken_kinds.count(g.itemKind) != 0
                            ? p == builtin.Picture
                            : p && p->name == GamePathOfKind(g.itemKind);
      if (!fits) log.wrong_pictures.push_back(g.itemKind + " (" + (p ? p->name : "none") + ")");
    }
    was_fresh = fresh;
    if (g.tmr_vred.Enabled() && !was_angry) ++log.missed;
    was_angry = g.tmr_vred.Enabled();

    // Steer: to the box while carrying, back to the starting place otherwise. During the
    // first throw and after six sorted items, to the far right, where the item passes too
    // high to be caught: each sorted item puts a second on the clock, and a quick player
    // could keep a shift going for ever.
    const float target = g.itemCaught ? DropPlace(g) : throws <= 1 || log.sorted >= 6 ? 6200 : 600;
    Steer(g, target, g.itemCaught && g.workerX == target);

    if (was_dropped && !g.itemDropped && !g.tmr_vred.Enabled()) ++log.sorted;
    was_dropped = g.itemDropped;
    sc.host().Advance(1);
  }
  log.ended = g.gameState == stShiftOver;
  return log;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BadFiles, EveryDamagedFileStillGivesAWholeShift) {
  for (const RuntimeFile& f : kFiles) {
    for (const DamageCase& d : kDamages) {
      SCOPED_TRACE(std::string(f.file) + ", " + d.what);
      GameFolder folder;
      folder.Spoil(f, d.damage);
      Scenario sc(7, folder.root());
      std::set<std::string> broken;
      if (IsPicture(f)) broken.insert(f.kind);
      const ShiftLog log = PlayShift(sc, broken);

      EXPECT_TRUE(log.ended);
      EXPECT_EQ(log.kinds_thrown, (std::set<std::string>{"CPU", "RAM", "GFX"}));
      EXPECT_TRUE(log.wrong_pictures.empty()) << ::testing::PrintToString(log.wrong_pictures);
      // Every cue was asked for, the spoiled one included.
      EXPECT_GT(log.sorted, 0);
      EXPECT_GT(log.missed, 0);
      const std::vector<std::string> sounds = sc.host().PeekSounds();
      for (const char* cue : {"\\lyd\\kasse.wav", "\\lyd\\argh.wav", "\\lyd\\ching.wav"}) {
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), cue), sounds.end()) << cue;
      }

      // One line, naming the spoiled file and why; the good files say nothing.
      const std::vector<std::string> lines = Lines(sc.Errors());
      ASSERT_EQ(lines.size(), 1u) << sc.Errors();
      const std::string named = (folder.root() / f.file).string() + ": ";
      const std::size_t at = lines[0].find(named);
      ASSERT_NE(at, std::string::npos) << lines[0];
      const std::string reason = lines[0].substr(at + named.size());
      EXPECT_NE(reason.find(IsPicture(f) ? d.picture_reason : d.sound_reason), std::string::npos)
          << lines[0];
    }
  }
}

TEST(BadFiles, AGameFolderWithNoFilesAtAllStillPlays) {
  GameFolder folder;
  for (const RuntimeFile& f : kFiles) folder.Spoil(f, Damage::kMissing);
  Scenario sc(7, folder.root());
  const ShiftLog log = PlayShift(sc, {"CPU", "RAM", "GFX"});
  EXPECT_TRUE(log.ended);
  EXPECT_EQ(log.kinds_thrown.size(), 3u);
  EXPECT_TRUE(log.wrong_pictures.empty()) << ::testing::PrintToString(log.wrong_pictures);
  EXPECT_GT(log.sorted, 0);

  const std::vector<std::string> lines = Lines(sc.Errors());
  EXPECT_EQ(lines.size(), 6u) << sc.Errors();
  for (const RuntimeFile& f : kFiles) {
    const std::string named = (folder.root() / f.file).string() + ": no such file";
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [&](const std::string& l) { return l.find(named) != std::string::npos; }),
        1)
        << f.file << "\n"
        << sc.Errors();
  }
}

}  // namespace
}  // namespace plontrik
