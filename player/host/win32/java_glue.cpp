/*
 * Finds and keeps the page script class "Lumora" and the browser's plug-in base class, binds
 * Lumora's natives, and calls LMCommand on an instance's Java peer. A single static JavaState
 * holds both classes in ClassInUse records: useClass looks up each field and method identifier
 * from the Member tables once and keeps a global reference, and unuseClass forgets them.
 * javaClassEntry registers once; when the class is not found, getJavaClass writes it beside the
 * library and tries again. releaseJava unregisters, forgets both classes and clears the flags, so
 * a later javaClassEntry registers afresh.
 */
#include "player/host/win32/java_glue.h"

#include <cstring>

#include "player/host/win32/java_class_file.h"
#include "player/host/win32/java_natives.h"
#include "player/host/win32/plugin_library.h"

namespace lmr {
namespace {

constexpr const char* LumoraClassName = "Lumora";
constexpr const char* PluginClassName = "netscape/plugin/Plugin";
// findClass throws this when a class is missing, with the missing class's name as the message.
constexpr const char* ClassNotFound = "java/lang/ClassNotFoundException";

// A name and a type signature, passed as they are to GetFieldID or GetMethodID.
struct Member {
  const char* name;
  const char* signature;
};

// Order fixes the fieldIds index: panModePixels is 0 and panModePercent is 1.
constexpr Member LumoraFields[] = {{"panModePixels", "I"}, {"panModePercent", "I"}};

// In LumoraMethod order.
constexpr Member LumoraMethods[] = {
    {"IsPlaying", "()Z"},       {"Play", "()V"},
    {"StopPlay", "()V"},        {"TotalFrames", "()I"},
    {"CurrentFrame", "()I"},    {"GotoFrame", "(I)V"},
    {"Rewind", "()V"},          {"Back", "()V"},
    {"Borward", "()V"},         {"PercentLoaded", "()I"},
    {"Pan", "(III)V"},          {"Zoom", "(I)V"},
    {"SetZoomRect", "(IIII)V"}, {"LMCommand", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"},
    {"<init>", "()V"},
};
// Keeps the table and the LumoraMethod enum the same length, so an enum entry without a row fails
// to compile.
static_assert(sizeof LumoraMethods / sizeof LumoraMethods[0] == LumoraMethodCount, "one entry per method");

constexpr Member PluginFields[] = {{"peer", "I"}, {"window", "Lnetscape/javascript/JSObject;"}};

// In PluginMethod order.
constexpr Member PluginMethods[] = {
    {"getPeer", "()I"},
    {"init", "()V"},
    {"destroy", "()V"},
    {"isActive", "()Z"},
    {"getWindow", "()Lnetscape/javascript/JSObject;"},
    {"<init>", "()V"},
};
static_assert(sizeof PluginMethods / sizeof PluginMethods[0] == PluginMethodCount, "one entry per method");

// The natives RegisterNatives binds, closed by an empty entry.
const JRINativeInfo LumoraNatives[] = {
    {"IsPlaying()Z", Java_Lumora_IsPlaying_stub},
    {"Play()V", Java_Lumora_Play_stub},
    {"StopPlay()V", Java_Lumora_StopPlay_stub},
    {"TotalFrames()I", Java_Lumora_TotalFrames_stub},
    {"CurrentFrame()I", Java_Lumora_CurrentFrame_stub},
    {"GotoFrame(I)V", Java_Lumora_GotoFrame_stub},
    {"PercentLoaded()I", Java_Lumora_PercentLoaded_stub},
    {"Pan(III)V", Java_Lumora_Pan_stub},
    {"Zoom(I)V", Java_Lumora_Zoom_stub},
    {"SetZoomRect(IIII)V", Java_Lumora_SetZoomRect_stub},
    {nullptr, nullptr},
};

// Both classes have two fields; Lumora has the more methods.
constexpr int MaxFields = 2;
// The base class fills only the first six of the fifteen slots; forgetIds leaves the rest at
// JriNoId.
constexpr int MaxMethods = LumoraMethodCount;
static_assert(sizeof LumoraFields / sizeof LumoraFields[0] == MaxFields, "Lumora's fields");
static_assert(sizeof PluginFields / sizeof PluginFields[0] == MaxFields, "the base class's fields");

// One class as the library uses it: found once, its identifiers looked up
// and kept with a global reference until it is forgotten.
struct ClassInUse {
  const char* name;
  const Member* fields;
  int fieldCount;
  const Member* methods;
  int methodCount;
  // Non-null while the class is in use; useClass then answers this reference instead of looking
  // anything up again.
  JRIGlobalRef global;
  // Indexed like the Member tables; JriNoId in every slot while the class is not in use.
  JRIFieldID fieldIds[MaxFields];
  JRIMethodID methodIds[MaxMethods];
};

// Clears every slot, not just the first fieldCount and methodCount, so slots past a class's own
// members read JriNoId.
void forgetIds(ClassInUse& use) {
  for (JRIFieldID& id : use.fieldIds) id = JriNoId;
  for (JRIMethodID& id : use.methodIds) id = JriNoId;
}

ClassInUse classInUse(const char* name, const Member* fields, int fieldCount, const Member* methods,
                      int methodCount) {
  // The braces zero the ids first; forgetIds then writes JriNoId, which need not be zero.
  ClassInUse use{name, fields, fieldCount, methods, methodCount, nullptr, {}, {}};
  forgetIds(use);
  return use;
}

// The library's Java state; identifiers stay JriNoId until looked up.
struct JavaState {
  ClassInUse lumora = classInUse(LumoraClassName, LumoraFields, MaxFields, LumoraMethods, LumoraMethodCount);
  ClassInUse plugin = classInUse(PluginClassName, PluginFields, MaxFields, PluginMethods, PluginMethodCount);
  bool javaUsed = false;
  bool classEntryMade = false;  // registration is tried once per load
  JRIGlobalRef classEntry = nullptr;
};

// A function-local static, built on first use, so both ClassInUse records exist before any glue
// entry reads them.
JavaState& javaState() {
  static JavaState state;
  return state;
}

// A missing function table counts as no Java; each entry that uses env->functions checks this
// first.
const JRIEnvInterface* runtime(JRIEnv* env) {
  return env != nullptr ? env->functions : nullptr;
}

// If the exception class itself cannot be found, nothing is thrown.
void throwClassNotFound(JRIEnv* env, const char* name) {
  jref exception = env->functions->FindClass(env, ClassNotFound);
  if (exception != nullptr) env->functions->ThrowNew(env, exception, name);
}

jref findClass(JRIEnv* env, const char* name) {
  jref cls = env->functions->FindClass(env, name);
  if (cls == nullptr) throwClassNotFound(env, name);
  return cls;
}

// On first use, identifiers are stored before NewGlobalRef. Later calls only turn the kept global
// reference into a local one.
jref useClass(JRIEnv* env, ClassInUse& use) {
  const JRIEnvInterface* jri = runtime(env);
  if (jri == nullptr) return nullptr;
  if (use.global != nullptr) return jri->GetGlobalRef(env, use.global);
  jref cls = findClass(env, use.name);
  if (cls == nullptr) return nullptr;
  for (int i = 0; i < use.fieldCount; ++i) {
    use.fieldIds[i] = jri->GetFieldID(env, cls, use.fields[i].name, use.fields[i].signature);
  }
  for (int i = 0; i < use.methodCount; ++i) {
    use.methodIds[i] = jri->GetMethodID(env, cls, use.methods[i].name, use.methods[i].signature);
  }
  use.global = jri->NewGlobalRef(env, cls);
  return cls;
}

// Does nothing for a class never used. Identifiers go back to JriNoId before the reference is
// disposed, so lumoraMethod and pluginMethod answer JriNoId from then on.
void unuseClass(JRIEnv* env, ClassInUse& use) {
  const JRIEnvInterface* jri = runtime(env);
  if (jri == nullptr || use.global == nullptr) return;
  forgetIds(use);
  jri->DisposeGlobalRef(env, use.global);
  use.global = nullptr;
}

// A Java string of the text, none when there is no text.
jref javaString(JRIEnv* env, const char* text) {
  if (text == nullptr) return nullptr;
  const size_t length = std::strlen(text);
  // A length above the largest jint cannot be passed, so the text gets no string.
  if (length > 0x7FFFFFFF) return nullptr;
  return env->functions->NewStringUTF(env, text, static_cast<jint>(length));
}

// The class the browser's Java finds, or, when it finds none, the one
// written beside the library from its resource and found then.
jref getJavaClass(JRIEnv* env) {
  javaState().javaUsed = true;
  jref cls = register_Lumora(env);
  // writeClassFileBesideLibrary never replaces an existing file, so a file already there that the
  // runtime does not find leaves this null.
  if (cls == nullptr) {
    writeClassFileBesideLibrary(pluginLibrary().moduleHandle);
    cls = register_Lumora(env);
  }
  // The natives find their player through the base class's getPeer identifier, so the base class
  // is put in use even when Lumora is not found.
  use_netscape_plugin_Plugin(env);
  return cls;
}

}  // namespace

// JriNoId until use_Lumora has run.
JRIMethodID lumoraMethod(LumoraMethod method) {
  return javaState().lumora.methodIds[method];
}

JRIMethodID pluginMethod(PluginMethod method) {
  return javaState().plugin.methodIds[method];
}

JRIEnv* browserJavaEnv() {
  NPNetscapeFuncs* table = browserTableWith(offsetof(NPNetscapeFuncs, getJavaEnv));
  if (table == nullptr || table->getJavaEnv == nullptr) return nullptr;
  JRIEnv* env = table->getJavaEnv();
  // An environment without a function table is treated like no Java at all.
  return runtime(env) != nullptr ? env : nullptr;
}

JRIGlobalRef javaClassEntry() {
  JavaState& state = javaState();
  // The flag is set before trying, so a failed registration is not tried again until releaseJava
  // clears it.
  if (state.classEntryMade) return state.classEntry;
  state.classEntryMade = true;
  JRIEnv* env = browserJavaEnv();
  if (env == nullptr) return nullptr;
  jref cls = getJavaClass(env);
  // This reference is separate from the one kept in ClassInUse; releaseJava leaves it alone.
  if (cls != nullptr) state.classEntry = env->functions->NewGlobalRef(env, cls);
  return state.classEntry;
}

void releaseJava() {
  JavaState& state = javaState();
  if (state.javaUsed) {
    JRIEnv* env = browserJavaEnv();
    if (env != nullptr) {
      // Also forgets Lumora's identifiers.
      unregister_Lumora(env);
      unuse_netscape_plugin_Plugin(env);
    }
  }
  // The table's reference is the browser's to keep or let go.
  state.javaUsed = false;
  // Cleared so the next javaClassEntry registers again.
  state.classEntryMade = false;
  state.classEntry = nullptr;
}

void sendMovieCommand(NPP instance, const char* function, const char* command, const char* target) {
  NPNetscapeFuncs* table = browserTableWith(offsetof(NPNetscapeFuncs, getJavaPeer));
  if (table == nullptr || table->getJavaEnv == nullptr || table->getJavaPeer == nullptr) return;
  JRIEnv* env = table->getJavaEnv();
  if (runtime(env) == nullptr) return;
  jref peer = table->getJavaPeer(instance);
  // Before use_Lumora this is JriNoId, so the command is dropped.
  const JRIMethodID method = lumoraMethod(LumoraCommand);
  if (peer == nullptr || method == JriNoId) return;
  jref functionName = javaString(env, function);
  jref commandText = javaString(env, command);
  jref targetText = javaString(env, target);
  // A null or overlong argument drops the whole call; none is passed as a Java null.
  if (functionName == nullptr || commandText == nullptr || targetText == nullptr) return;
  env->functions->CallMethod(env, peer, method, functionName, commandText, targetText);
}

}  // namespace lmr

using lmr::javaState;

extern "C" jref use_Lumora(JRIEnv* env) {
  return lmr::useClass(env, javaState().lumora);
}

extern "C" void unuse_Lumora(JRIEnv* env) {
  lmr::unuseClass(env, javaState().lumora);
}

// The natives are bound before use_Lumora, and the local class reference is returned rather than
// the kept global one.
extern "C" jref register_Lumora(JRIEnv* env) {
  if (lmr::runtime(env) == nullptr) return nullptr;
  jref cls = lmr::findClass(env, lmr::LumoraClassName);
  if (cls == nullptr) return nullptr;
  env->functions->RegisterNatives(env, cls, lmr::LumoraNatives);
  use_Lumora(env);
  return cls;
}

extern "C" void unregister_Lumora(JRIEnv* env) {
  if (lmr::runtime(env) == nullptr) return;
  // A runtime that no longer finds the class has nothing bound to it.
  jref cls = env->functions->FindClass(env, lmr::LumoraClassName);
  // Forgetting the identifiers still happens when the class is no longer found.
  if (cls != nullptr) env->functions->UnregisterNatives(env, cls);
  unuse_Lumora(env);
}

extern "C" jref use_netscape_plugin_Plugin(JRIEnv* env) {
  return lmr::useClass(env, javaState().plugin);
}

extern "C" void unuse_netscape_plugin_Plugin(JRIEnv* env) {
  lmr::unuseClass(env, javaState().plugin);
}
