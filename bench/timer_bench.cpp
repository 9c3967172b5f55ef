// The real-clock loop of the window host: are the ticks on time while frames go out?
//
//   plontrik_timer_bench [SECONDS]   four timers (10, 5, 50, 1000 ms) with the worker walking,
//                                    beside a bare 5 ms sleep loop on its own thread: what
//                                    this machine lets any program reach in the same seconds
//   plontrik_timer_bench --shift     a one-minute shift played by scripted keys
//   plontrik_timer_bench SECONDS --scale N | --fullscreen | --fit
//                                    the same, with the window scaled or fullscreen
//
// Needs a display (Xvfb will do). Prints figures; asserts nothing.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/frm_game.h"
#include "game/game_window.h"
#include "hosts/sdl/sdl_host.h"
#include "platform/key_codes.h"

namespace plontrik {
namespace {

struct Lateness {
  const char* name;
  int interval;
  std::vector<double> ms;
  // Ticks later than 1 ms: [due, handled] on the real clock.
  std::vector<std::pair<double, double>> late;
};

// When each frame was being sent to the window.
using Spans = std::vector<std::pair<double, double>>;

void Report(Lateness& l, double seconds, const Spans& presents) {
  // A late tick either waited on a frame being sent, or on the processor (sleep wake-up,
  // another process running).
  std::size_t behind_present = 0;
  for (auto [due, at] : l.late) {
    auto it = std::lower_bound(presents.begin(), presents.end(), std::pair{due, 0.0},
                               [](auto a, auto b) { return a.second < b.first; });
    if (it != presents.end() && it->first < at) ++behind_present;
  }
  std::sort(l.ms.begin(), l.ms.end());
  const double nominal = seconds * 1000.0 / l.interval;
  auto pct = [&](double p) {
    return l.ms.empty() ? 0.0 : l.ms[static_cast<std::size_t>(p * (l.ms.size() - 1))];
  };
  std::printf("%-8s %6zu ticks / %6.0f nominal (%+.2f %%)  late p50 %.3f  p99 %.3f  max %.3f ms\n",
              l.name, l.ms.size(), nominal, 100.0 * (l.ms.size() - nominal) / nominal, pct(0.5),
              pct(0.99), l.ms.empty() ? 0.0 : l.ms.back());
  if (l.late.empty()) return;
  if (presents.empty()) {
    std::printf("         %zu ticks over 1 ms late\n", l.late.size());
  } else {
    std::printf("         %zu ticks over 1 ms late, %zu of them behind a frame being sent\n",
                l.late.size(), behind_present);
  }
}

void ReportPresents(const Spans& presents) {
  if (presents.size() < 2) return;
  // The first frame goes out before the clock starts (the server maps the window then), so it
  // delays no tick and is told apart from the frames of play.
  std::vector<double> ms;
  for (auto [began, ended] : presents) ms.push_back(ended - began);
  const double first = ms.front();
  ms.erase(ms.begin());
  std::sort(ms.begin(), ms.end());
  std::printf(
      "first frame %.3f ms; %zu frames in play, sending took p50 %.3f  p99 %.3f  max %.3f ms\n",
      first, ms.size(), ms[ms.size() / 2], ms[static_cast<std::size_t>(0.99 * (ms.size() - 1))],
      ms.back());
}

// The floor: a loop that does nothing but sleep to absolute 5 ms deadlines. Any lateness it
// sees comes from the machine (wake-up latency, the processor taken away), not from the game.
void BareSleepLoop(const std::atomic<bool>& stop, Lateness& l) {
  auto ms_of = [](const timespec& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  };
  timespec t0{};
  clock_gettime(CLOCK_MONOTONIC, &t0);
  const std::int64_t start = std::int64_t{t0.tv_sec} * 1'000'000'000 + t0.tv_nsec;
  for (std::int64_t i = 1; !stop; ++i) {
    const std::int64_t ns = start + i * 5'000'000;
    const timespec at{static_cast<time_t>(ns / 1'000'000'000),
                      static_cast<long>(ns % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double late = ms_of(now) - ms_of(at);
    l.ms.push_back(late);
    if (late > 1.0) l.late.emplace_back(ms_of(at), ms_of(now));
  }
}

int Timers(double seconds, const WindowView& view) {
  SdlHost host(PLONTRIK_BUILD_DIR);
  host.SetView(view);
  frmGame game(host);
  game.Form_Load();
  game.imgStartbox.Visible = false;
  game.tmrSpil.SetEnabled(false);
  if (!host.Open("Plontrik timer bench", nullptr)) return 1;

  Timer t10{10, true}, t5{5, true}, t50{50, true}, t1000{1000, true};
  Lateness l10{"10 ms", 10, {}, {}}, l5{"5 ms", 5, {}, {}}, l50{"50 ms", 50, {}, {}},
      l1000{"1000 ms", 1000, {}, {}};
  auto late = [&host](Lateness& l) {
    const double now = host.RealMs();
    const double due = static_cast<double>(host.scheduler().Now());
    l.ms.push_back(now - due);
    if (now - due > 1.0) l.late.emplace_back(due, now);
  };
  Spans presents;
  host.OnPresent([&presents](double began, double ended) { presents.emplace_back(began, ended); });
  int step = 100;
  // Play as it looks: the worker walks to and fro, a frame is drawn every main tick.
  host.scheduler().Attach(t10, [&] {
    late(l10);
    if (game.workerX >= 6200 || game.workerX <= -200) step = -step;
    game.workerX += static_cast<float>(step);
    game.itemX = game.workerX + 800;
    game.DrawScene();
  });
  Lateness bare{"bare 5 ms", 5, {}, {}};
  std::atomic<bool> stop{false};
  std::thread floor;
  host.scheduler().Attach(t5, [&] {
    late(l5);
    // The floor runs over the same seconds as the ticks, from the first one on.
    if (!floor.joinable()) floor = std::thread([&] { BareSleepLoop(stop, bare); });
  });
  host.scheduler().Attach(t50, [&] { late(l50); });
  host.scheduler().Attach(t1000, [&] {
    late(l1000);
    if (l1000.ms.size() >= static_cast<std::size_t>(seconds)) host.End();
  });
  GameWindow window(game);
  host.Run(window);
  stop = true;
  floor.join();
  for (Lateness* l : {&l10, &l5, &l50, &l1000}) Report(*l, seconds, presents);
  std::printf("beside them, the same seconds on this machine:\n");
  Report(bare, seconds, {});
  ReportPresents(presents);
  return 0;
}

// A window client that types the start of a one-minute shift and times the shift.
class ShiftPlayer : public WindowClient {
 public:
  ShiftPlayer(SdlHost& host, frmGame& game) : host_(host), game_(game), window_(game) {}
  void KeyDown(std::int16_t code) override { window_.KeyDown(code); }
  void KeyUp(std::int16_t code) override { window_.KeyUp(code); }
  void KeyRelease(std::int16_t code) override { window_.KeyRelease(code); }
  void Layers(WindowLayers& into) const override {
    const double t = host_.RealMs();
    static constexpr std::int16_t kKeys[] = {vk::Space, vk::Down, vk::Enter, vk::Space};
    if (typed_ < 4 && t > 200.0 * (typed_ + 1)) {
      game_.Form_KeyDown(kKeys[typed_], 0);
      game_.Form_KeyUp(kKeys[typed_], 0);
      ++typed_;
    }
    if (game_.gameState == stPlaying && start_ < 0) start_ = t;
    if (game_.gameState == stShiftOver && end_ < 0) {
      end_ = t;
      host_.End();
    }
    window_.Layers(into);
  }
  double Seconds() const { return (end_ - start_) / 1000.0; }

 private:
  SdlHost& host_;
  frmGame& game_;
  GameWindow window_;
  mutable int typed_ = 0;
  mutable double start_ = -1, end_ = -1;
};

int Shift() {
  SdlHost host(PLONTRIK_BUILD_DIR);
  frmGame game(host);
  game.Form_Load();
  if (!host.Open("Plontrik shift bench", nullptr)) return 1;
  // The first throw is a processor at 150 twips per tick, which comes into the hands of the
  // worker where he stands; he carries it all shift, so no miss shortens the clock.
  host.random().Queue(0.1f);
  host.random().Queue(0.7725f);
  ShiftPlayer player(host, game);
  host.Run(player);
  std::printf("one-minute shift: play to closing state %.3f s of real time\n", player.Seconds());
  return 0;
}

}  // namespace
}  // namespace plontrik

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--shift") return plontrik::Shift();
  plontrik::WindowView view{1, false, false};
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scale" && i + 1 < argc) view.scale = std::atoi(argv[++i]);
    if (arg == "--fullscreen") view.fullscreen = true;
    if (arg == "--fit") view.fullscreen = view.fit = true;
  }
  return plontrik::Timers(argc > 1 ? std::atof(argv[1]) : 20.0, view);
}
