#include "player/host/win32/java_natives.h"

#include <cstdint>

#include "player/host/script_natives.h"
#include "player/host/win32/java_glue.h"
#include "player/host/win32/plugin_library.h"

namespace lmr {
namespace {

// The number getPeer answers for an instance: its handle's address, the
// low 32 bits of it where addresses are wider.
jint peerNumber(NPP instance) {
  return static_cast<jint>(reinterpret_cast<uintptr_t>(instance));
}

// The player of the Java object's instance: the live instance whose handle
// the object's getPeer names. A number that names no live instance (a
// destroyed embed, an object of no embed) finds none; it is compared,
// never read through.
Player* playerOf(JRIEnv* env, jref self) {
  const JRIMethodID getPeer = pluginMethod(PluginGetPeer);
  if (env == nullptr || env->functions == nullptr || self == nullptr || getPeer == JriNoId) return nullptr;
  const jint peer = env->functions->CallMethodInt(env, self, getPeer);
  if (peer == 0) return nullptr;
  for (PluginInstance* p = pluginLibrary().instances; p != nullptr; p = p->next) {
    if (p->instance != nullptr && peerNumber(p->instance) == peer) return &p->player;
  }
  return nullptr;
}

// A result stored over the object's entry; the stack goes on after it.
JRIStackSlot* answer(JRIStackSlot* arguments, jint value) {
  arguments[0].l = nullptr;
  arguments[0].i = value;
  return arguments + 1;
}

}  // namespace
}  // namespace lmr

using lmr::Player;
using lmr::playerOf;

// Each native holds a PluginCall: playing or going to a frame runs frame
// actions, whose links and page commands may have the page destroy the
// embed.

extern "C" jbool native_Lumora_IsPlaying(JRIEnv* env, jref self) {
  lmr::PluginCall call;
  Player* player = playerOf(env, self);
  return player != nullptr && lmr::scriptIsPlaying(*player) ? 1 : 0;
}

extern "C" void native_Lumora_Play(JRIEnv* env, jref self) {
  lmr::PluginCall call;
  if (Player* player = playerOf(env, self)) lmr::scriptPlay(*player);
}

extern "C" void native_Lumora_StopPlay(JRIEnv* env, jref self) {
  lmr::PluginCall call;
  if (Player* player = playerOf(env, self)) lmr::scriptStopPlay(*player);
}

extern "C" jint native_Lumora_TotalFrames(JRIEnv* env, jref self) {
  lmr::PluginCall call;
  Player* player = playerOf(env, self);
  return player != nullptr ? lmr::scriptTotalFrames(*player) : 0;
}

extern "C" jint native_Lumora_CurrentFrame(JRIEnv* env, jref self) {
  lmr::PluginCall call;
  Player* player = playerOf(env, self);
  return player != nullptr ? lmr::scriptCurrentFrame(*player) : 0;
}

extern "C" void native_Lumora_GotoFrame(JRIEnv* env, jref self, jint frame) {
  lmr::PluginCall call;
  if (Player* player = playerOf(env, self)) lmr::scriptGotoFrame(*player, frame);
}

extern "C" jint native_Lumora_PercentLoaded(JRIEnv* env, jref self) {
  lmr::PluginCall call;
  Player* player = playerOf(env, self);
  return player != nullptr ? lmr::scriptPercentLoaded(*player) : 0;
}

extern "C" void native_Lumora_Pan(JRIEnv* env, jref self, jint x, jint y, jint mode) {
  lmr::PluginCall call;
  if (Player* player = playerOf(env, self)) lmr::scriptPan(*player, x, y, mode);
}

extern "C" void native_Lumora_Zoom(JRIEnv* env, jref self, jint percent) {
  lmr::PluginCall call;
  if (Player* player = playerOf(env, self)) lmr::scriptZoom(*player, percent);
}

extern "C" void native_Lumora_SetZoomRect(JRIEnv* env, jref self, jint left, jint top, jint right,
                                          jint bottom) {
  lmr::PluginCall call;
  if (Player* player = playerOf(env, self)) lmr::scriptSetZoomRect(*player, left, top, right, bottom);
}

// The stubs: entry 0 is the object, the arguments follow in order. A stack
// that is not there calls nothing.
extern "C" JRIStackSlot* Java_Lumora_IsPlaying_stub(JRIStackSlot* arguments, JRIEnv* env) {
  if (arguments == nullptr) return arguments;
  return lmr::answer(arguments, native_Lumora_IsPlaying(env, arguments[0].l) != 0 ? 1 : 0);
}

extern "C" JRIStackSlot* Java_Lumora_Play_stub(JRIStackSlot* arguments, JRIEnv* env) {
  if (arguments != nullptr) native_Lumora_Play(env, arguments[0].l);
  return arguments;
}

extern "C" JRIStackSlot* Java_Lumora_StopPlay_stub(JRIStackSlot* arguments, JRIEnv* env) {
  if (arguments != nullptr) native_Lumora_StopPlay(env, arguments[0].l);
  return arguments;
}

extern "C" JRIStackSlot* Java_Lumora_TotalFrames_stub(JRIStackSlot* arguments, JRIEnv* env) {
  if (arguments == nullptr) return arguments;
  return lmr::answer(arguments, native_Lumora_TotalFrames(env, arguments[0].l));
}

extern "C" JRIStackSlot* Java_Lumora_CurrentFrame_stub(JRIStackSlot* arguments, JRIEnv* env) {
  if (arguments == nullptr) return arguments;
  return lmr::answer(arguments, native_Lumora_CurrentFrame(env, arguments[0].l));
}

extern "C" JRIStackSlot* Java_Lumora_GotoFrame_stub(JRIStackSlot* arguments, JRIEnv* env) {
  if (arguments != nullptr) native_Lumora_GotoFrame(env, arguments[0].l, arguments[1].i);
  return arguments;
}

extern "C" JRIStackSlot* Java_Lumora_PercentLoaded_stub(JRIStackSlot* arguments, JRIEnv* env) {
  if (arguments == nullptr) return arguments;
  return lmr::answer(arguments, native_Lumora_PercentLoaded(env, arguments[0].l));
}

extern "C" JRIStackSlot* Java_Lumora_Pan_stub(JRIStackSlot* arguments, JRIEnv* env) {
  if (arguments != nullptr)
    native_Lumora_Pan(env, arguments[0].l, arguments[1].i, arguments[2].i, arguments[3].i);
  return arguments;
}

extern "C" JRIStackSlot* Java_Lumora_Zoom_stub(JRIStackSlot* arguments, JRIEnv* env) {
  if (arguments != nullptr) native_Lumora_Zoom(env, arguments[0].l, arguments[1].i);
  return arguments;
}

extern "C" JRIStackSlot* Java_Lumora_SetZoomRect_stub(JRIStackSlot* arguments, JRIEnv* env) {
  if (arguments != nullptr) {
    native_Lumora_SetZoomRect(env, arguments[0].l, arguments[1].i, arguments[2].i, arguments[3].i,
                              arguments[4].i);
  }
  return arguments;
}
