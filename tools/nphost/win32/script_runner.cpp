#include "tools/nphost/win32/script_runner.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/nphost/win32/instance_calls.h"
#include "tools/nphost/win32/java_runtime.h"
#include "tools/nphost/win32/mouse_input.h"
#include "tools/nphost/win32/null_calls.h"
#include "tools/nphost/win32/screen_capture.h"
#include "tools/nphost/win32/stream_delivery.h"

namespace lmr {
namespace {

// How long `loaded` waits for a stream that delivers nothing more: longer
// than a stream whose plug-in refuses every block is kept open, so that
// refusal ends the stream (and `loaded`) first.
constexpr DWORD LoadedMillis = 15000;

bool failAt(const ScriptCommand& command, const std::string& message) {
  std::fprintf(stderr, "nphost: script line %d: %s\n", command.line, message.c_str());
  return false;
}

// Runs the message loop for the given time, so plug-ins' timers and
// paints happen.
void waitPumping(DWORD millis) {
  const DWORD start = GetTickCount();
  for (;;) {
    pumpMessages();
    const DWORD passed = GetTickCount() - start;
    if (passed >= millis) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, millis - passed, QS_ALLINPUT);
  }
}

// The embed the command names while its plug-in takes calls.
HostInstance* embedOf(const ScriptCommand& command) {
  auto& instances = browser().instances;
  if (command.embed < 0 || command.embed >= static_cast<int>(instances.size())) return nullptr;
  HostInstance* hosted = instances[static_cast<std::size_t>(command.embed)].get();
  if (hosted->plugin == nullptr || hosted->plugin->shutDown) {
    failAt(command, "embed " + std::to_string(command.embed) + "'s plug-in is not loaded or shut down");
    return nullptr;
  }
  return hosted;
}

HostInstance* liveInstance(const ScriptCommand& command) {
  HostInstance* hosted = embedOf(command);
  if (hosted == nullptr) return nullptr;
  if (!hosted->created) {
    failAt(command, "embed " + std::to_string(command.embed) + " has no live instance");
    return nullptr;
  }
  return hosted;
}

// Runs the message loop, and so the streams, while the stream is open and
// delivers; fails when it ends without its last byte or stops moving.
bool waitStreamEnd(const ScriptCommand& command, int stream) {
  DWORD lastMove = GetTickCount();
  std::size_t delivered = streamDelivered(stream);
  while (streamOpen(stream)) {
    waitPumping(10);
    if (streamDelivered(stream) != delivered) {
      delivered = streamDelivered(stream);
      lastMove = GetTickCount();
    } else if (GetTickCount() - lastMove > LoadedMillis) {
      return failAt(command, "embed " + std::to_string(command.embed) + "'s stream stopped at byte " +
                                 std::to_string(delivered));
    }
  }
  return streamWhole(stream) ||
         failAt(command, "embed " + std::to_string(command.embed) + "'s stream ended at byte " +
                             std::to_string(delivered) + ", before the file's end");
}

bool resize(const ScriptCommand& command, HostInstance& hosted) {
  SetWindowPos(hosted.window, nullptr, 0, 0, command.x, command.y,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  hosted.npWindow.window = hosted.window;
  hosted.npWindow.width = static_cast<uint32>(command.x);
  hosted.npWindow.height = static_cast<uint32>(command.y);
  hosted.npWindow.clipRect =
      NPRect{0, 0, static_cast<uint16>(command.y), static_cast<uint16>(command.x)};
  setInstanceWindow(hosted);
  return true;
}

// The record keeps its place and size but loses its handle: the window is
// going away and the plug-in must stop drawing into it. The record stays
// the embed's own, which the plug-in may keep; resize gives it the handle
// back.
bool noWindow(HostInstance& hosted) {
  hosted.npWindow.window = nullptr;
  setInstanceWindow(hosted);
  return true;
}

// NPP_Print in embed mode: the record's handle is the memory DC's, its
// place the whole bitmap; the plug-in draws, we save what it drew.
bool print(const ScriptCommand& command, HostInstance& hosted) {
  DibCanvas canvas;
  if (!openCanvas(canvas, command.x, command.y)) {
    return failAt(command, "cannot make a " + std::to_string(command.x) + " x " +
                               std::to_string(command.y) + " bitmap");
  }
  NPPrint record{};
  record.mode = NP_EMBED;
  NPWindow& window = record.print.embedPrint.window;
  window.window = canvas.dc;
  window.width = static_cast<uint32>(command.x);
  window.height = static_cast<uint32>(command.y);
  window.clipRect = NPRect{0, 0, static_cast<uint16>(command.y), static_cast<uint16>(command.x)};
  window.type = NPWindowTypeDrawable;
  record.print.embedPrint.platformPrint = nullptr;
  // A plug-in without a print entry leaves the bitmap white.
  if (hosted.table->print != nullptr) {
    hosted.table->print(&hosted.npp, &record);
    logCall(callLine("NPP_Print", {instanceName(&hosted.npp), std::to_string(NP_EMBED),
                                   std::to_string(command.x), std::to_string(command.y)}));
  }
  const bool saved = saveCanvas(canvas, command.file);
  closeCanvas(canvas);
  return saved || failAt(command, "cannot write " + command.file);
}

bool mouse(const ScriptCommand& command, HostInstance& hosted) {
  const MouseAction action = command.op == ScriptOp::Move   ? MouseAction::Move
                             : command.op == ScriptOp::Down ? MouseAction::Down
                             : command.op == ScriptOp::Up   ? MouseAction::Up
                                                            : MouseAction::Click;
  POINT point{command.x, command.y};
  ClientToScreen(hosted.window, &point);
  return injectMouse(action, point) || failAt(command, "cannot inject mouse input");
}

bool holdAndShoot(const ScriptCommand& command, HostInstance& hosted) {
  POINT point{command.x, command.y};
  ClientToScreen(hosted.window, &point);
  std::string error;
  return injectHoldAndShot(point, static_cast<DWORD>(command.value), hosted.window, command.file, error) ||
         failAt(command, error);
}

bool rightClick(const ScriptCommand& command, HostInstance& hosted) {
  POINT point{command.x, command.y};
  ClientToScreen(hosted.window, &point);
  std::string error;
  return injectRightClickChoice(point, command.value, instanceName(&hosted.npp), error) ||
         failAt(command, error);
}

bool offerStream(const ScriptCommand& command, HostInstance& hosted) {
  std::ifstream in(command.file, std::ios::binary);
  std::ostringstream data;
  if (!in || !(data << in.rdbuf())) return failAt(command, "cannot read " + command.file);
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(command.file.c_str(), MAX_PATH, full, nullptr);
  const std::string path = n > 0 && n < MAX_PATH ? std::string(full, n) : command.file;
  // The script goes on once this stream is over, whatever its end: a
  // plug-in may refuse a second stream or break it off.
  const int stream = openStream(hosted, command.file, path, data.str());
  while (streamOpen(stream)) waitPumping(10);
  return true;
}

// When the script began, for `at`.
DWORD scriptStart = 0;

bool runCommand(const ScriptCommand& command) {
  switch (command.op) {
    case ScriptOp::Wait: waitPumping(static_cast<DWORD>(command.value)); return true;
    case ScriptOp::At: {
      const DWORD passed = GetTickCount() - scriptStart;
      const auto due = static_cast<DWORD>(command.value);
      if (passed < due) waitPumping(due - passed);
      return true;
    }
    case ScriptOp::ShotPage:
      return saveClientArea(browser().pageWindow, command.file) ||
             failAt(command, "cannot save the page to " + command.file);
    case ScriptOp::Quit: return true;
    case ScriptOp::Js: {
      // The page may hold an embed's Java object after the embed is gone,
      // but not after its plug-in is.
      const HostInstance* hosted = embedOf(command);
      if (hosted == nullptr) return false;
      callFromScript(hosted->peer, hosted->number, command.method, command.arguments);
      return true;
    }
    case ScriptOp::NullCall: {
      HostInstance* hosted = embedOf(command);
      if (hosted == nullptr) return false;
      std::string error;
      return callWithNullInstance(*hosted, command.entry, error) || failAt(command, error);
    }
    case ScriptOp::Shutdown: {
      HostInstance* hosted = embedOf(command);
      if (hosted != nullptr) shutdownPlugin(*hosted->plugin);
      return hosted != nullptr;
    }
    case ScriptOp::Destroy: {
      // Destroyed already, or never created: destroyed again as it stands.
      HostInstance* hosted = embedOf(command);
      if (hosted == nullptr) return false;
      if (hosted->created) {
        destroyInstance(*hosted);
      } else {
        destroyAgain(*hosted);
      }
      return true;
    }
    case ScriptOp::Create: {
      HostInstance* hosted = embedOf(command);
      if (hosted == nullptr) return false;
      return createAgain(*hosted) ||
             failAt(command, "embed " + std::to_string(command.embed) + " lives or cannot be made again");
    }
    case ScriptOp::Objects: logProcessUse(); return true;
    default: break;
  }
  HostInstance* hosted = liveInstance(command);
  if (hosted == nullptr) return false;
  switch (command.op) {
    case ScriptOp::Loaded: return waitStreamEnd(command, hosted->sourceStream);
    case ScriptOp::Shot:
      return saveClientArea(hosted->window, command.file) ||
             failAt(command, "cannot save embed " + std::to_string(command.embed) + " to " +
                                 command.file);
    case ScriptOp::Print: return print(command, *hosted);
    case ScriptOp::Resize: return resize(command, *hosted);
    case ScriptOp::NoWindow: return noWindow(*hosted);
    case ScriptOp::Stream: return offerStream(command, *hosted);
    case ScriptOp::DestroyIn:
      hosted->destroyArmed = true;
      hosted->destroyingCall = command.call;
      return true;
    case ScriptOp::Move:
    case ScriptOp::Down:
    case ScriptOp::Up:
    case ScriptOp::Click: return mouse(command, *hosted);
    case ScriptOp::Hold: return holdAndShoot(command, *hosted);
    case ScriptOp::RClick: return rightClick(command, *hosted);
    default: return true;
  }
}

}  // namespace

int runScript(const std::vector<ScriptCommand>& commands) {
  scriptStart = GetTickCount();
  int status = 0;
  for (const ScriptCommand& command : commands) {
    if (!runCommand(command)) {
      status = 1;
      break;
    }
    if (command.op == ScriptOp::Quit) break;
    pumpMessages();
  }
  releaseHeldButton();
  return status;
}

}  // namespace lmr
