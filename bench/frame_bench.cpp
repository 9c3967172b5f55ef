// What a frame costs, against the floor: copying one 640 x 480 frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/frm_game.h"
#include "platform/headless/headless_host.h"
#include "platform/sdl/ttf_text.h"

namespace plontrik {
namespace {

constexpr std::size_t kFramePixels = static_cast<std::size_t>(kWindowWidth) * kWindowHeight;

void BM_Memcpy(benchmark::State& state) {
  std::vector<Pixel> a(kFramePixels, 0x123456), b(kFramePixels);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kFramePixels * sizeof(Pixel));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFramePixels * 4));
}

// A game mid-shift: the worker under way, an item in the air.
struct Playing {
  HeadlessHost host{PLONTRIK_BUILD_DIR, 1};
  frmGame game{host};
  Playing() {
    game.Form_Load();
    game.imgStartbox.Visible = false;
    game.workerX = 2300;
    game.itemX = 4100;
    game.img_hardware.Top = 2000;
  }
};

void BM_DrawScene(benchmark::State& state) {
  Playing p;
  for (auto _ : state) {
    p.game.DrawScene();
    benchmark::DoNotOptimize(p.game.surface().Pixels().data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFramePixels * 4));
}

void BM_WindowImage(benchmark::State& state) {
  Playing p;
  TtfText text;
  std::vector<Pixel> out;
  for (auto _ : state) {
    p.game.DrawScene();
    ComposeWindow(p.game.Layers(), text, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFramePixels * 4));
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_DrawScene);
BENCHMARK(BM_WindowImage);

}  // namespace
}  // namespace plontrik

BENCHMARK_MAIN();
