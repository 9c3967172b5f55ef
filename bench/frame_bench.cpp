// What a frame costs, against the floor: copying one 640 x 480 frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/frm_game.h"
#include "hosts/headless/headless_host.h"
#include "label_text/ttf_text.h"
#include "platform/frame_view.h"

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

// Scaling a whole frame onto a 1920 x 1080 screen: 2 x 2 blocks (the default in fullscreen)
// and the fitted 1440 x 1080 (the whole height); a whole frame goes only after a switch. The
// baseline is a memcpy of the same screen area as the 2x frame.
void BM_ScaleWhole(benchmark::State& state) {
  std::vector<Pixel> frame(kFramePixels);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<Pixel>(i * 2654435761u);
  std::vector<Pixel> screen(1920 * 1080);
  FrameScaler scaler;
  scaler.Place(PlaceFrame(1920, 1080, 0, state.range(0) != 0));
  for (auto _ : state) {
    scaler.Draw(frame.data(), {0, 0, kWindowWidth, kWindowHeight}, screen.data(), 1920);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(state.range(0) ? "fit 1440x1080" : "2x 1280x960");
}

void BM_Memcpy2x(benchmark::State& state) {
  std::vector<Pixel> a(kFramePixels * 4, 0x123456), b(kFramePixels * 4);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), kFramePixels * 4 * sizeof(Pixel));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_Memcpy2x);
BENCHMARK(BM_ScaleWhole)->Arg(0)->Arg(1);
BENCHMARK(BM_DrawScene);
BENCHMARK(BM_WindowImage);

}  // namespace
}  // namespace plontrik

BENCHMARK_MAIN();
