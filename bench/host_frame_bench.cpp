// The cost of one frame inside the plug-in's host on Win32: the windmill
// sample plays in a 550 x 400 window through the plug-in's own player and
// platform, and each tick (the next frame's tags, the changed area
// rendered, that area copied to the window) is timed against lmr2png's
// path for the same frames (a whole frame rendered into a fresh offscreen).
// Also the memory one embed holds once its movie is loaded and shown.
//
// host_frame_bench [--batches N]   (a Windows program; run it under Wine)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/engine/display_list.h"
#include "player/host/frame_clock.h"
#include "player/host/movie_stage.h"
#include "player/host/player.h"
#include "player/host/player_paint.h"
#include "player/host/player_stream.h"
#include "player/host/view_transform.h"
#include "player/host/win32/player_window.h"
#include "player/host/win32/plugin_library.h"
#include "player/render/offscreen.h"
#include "tools/lmrc/source_compiler.h"

namespace lmr {
namespace {

constexpr int Width = 550;
constexpr int Height = 400;

using Bytes = std::vector<uint8_t>;

double nowMs() {
  static LARGE_INTEGER frequency{};
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER t{};
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

size_t privateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof counters);
  // Wine leaves PrivateUsage at 0; the committed bytes are the same figure.
  return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

void pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

Bytes compileWindmill() {
  const std::string folder = std::string(LMR_SOURCE_DIR) + "/samples";
  std::ifstream in(folder + "/windmill.lms", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  lmrc::MovieCompiler compiler(folder);
  return compiler.compileAll(lmrc::parseStatements(text));
}

HWND makeWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "LmrHostFrameBench";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "LmrHostFrameBench", "", WS_POPUP | WS_VISIBLE, 0, 0, Width, Height, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  pump();
  return window;
}

struct HostFigures {
  double tickMs = 0;
  size_t embedBytes = 0;
};

// One embed as the plug-in makes it, on a real window; ticks timed in
// batches of one loop of the movie.
HostFigures timeHost(const Bytes& file, bool high, int batches) {
  HostFigures figures;
  HWND window = makeWindow();
  NPP_t npp{};
  const size_t before = privateBytes();
  auto* record = new PluginInstance(&npp);
  PluginLibrary& library = pluginLibrary();
  record->next = library.instances;
  library.instances = record;
  setPlayerWindow(*record, window);
  Player& player = record->player;
  openStream(player, &file, "windmill.lmr");
  ensureScreenOffscreen(*record);
  writeStream(player, &file, file.data(), static_cast<int32_t>(file.size()));
  player.autoQuality = false;
  player.highQuality = high;
  updateView(player, true);
  GdiFlush();
  figures.embedBytes = privateBytes() - before;

  const int frames = player.stage.movie.frameCount;
  std::vector<double> perFrame;
  for (int batch = -1; batch < batches; ++batch) {  // batch -1 warms up
    pump();
    const double start = nowMs();
    for (int i = 0; i < frames; ++i) {
      player.lateTicks = 0;  // every tick steps a frame
      tick(player, false);
      GdiFlush();
    }
    if (batch >= 0) perFrame.push_back((nowMs() - start) / frames);
  }
  figures.tickMs = median(perFrame);
  destroyInstance(record);
  DestroyWindow(window);
  return figures;
}

// lmr2png's path: each frame rendered whole into a fresh offscreen.
double timeCore(const Bytes& file, bool high, int batches) {
  MovieStage stage;
  stage.appendData(file.data(), static_cast<int32_t>(file.size()));
  stage.movie.seekFrame(0);
  const int frames = stage.movie.frameCount;
  std::vector<double> perFrame;
  for (int batch = -1; batch < batches; ++batch) {
    double total = 0;
    for (int f = 0; f < frames; ++f) {
      stage.movie.seekFrame(f);
      const double start = nowMs();
      stage.makeOffscreen(Format32, Width, Height, false);
      stage.list.preferSpeed = true;
      stage.viewWindow(Width, Height, high, 0);
      stage.list.render();
      total += nowMs() - start;
    }
    if (batch >= 0) perFrame.push_back(total / frames);
    stage.movie.seekFrame(0);
  }
  return median(perFrame);
}

}  // namespace
}  // namespace lmr

int main(int argc, char** argv) {
  int batches = 9;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--batches") == 0 && i + 1 < argc) {
      batches = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: host_frame_bench [--batches N]\n");
      return 2;
    }
  }
  if (batches < 1) batches = 1;
  const lmr::Bytes file = lmr::compileWindmill();
  std::printf("windmill, %d x %d, median of %d batches, ms per frame\n", lmr::Width, lmr::Height, batches);
  std::printf("%-8s %14s %16s %8s %14s\n", "quality", "host tick", "lmr2png render", "ratio", "embed memory");
  for (bool high : {false, true}) {
    const lmr::HostFigures host = lmr::timeHost(file, high, batches);
    const double core = lmr::timeCore(file, high, batches);
    std::printf("%-8s %14.3f %16.3f %8.2f %11zu KB\n", high ? "high" : "low", host.tickMs, core,
                core > 0 ? host.tickMs / core : 0.0, host.embedBytes / 1024);
  }
  return 0;
}
