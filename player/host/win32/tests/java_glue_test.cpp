// NPLMR32's Java glue in this process, against a recording stand-in for
// the browser's Java: what registration asks of the runtime and what
// shutdown gives back, natives called on objects of no live embed or
// through runtimes that answer nothing, movie commands that cannot be
// sent, and a class file that cannot be written beside the library.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "player/host/jri/jri.h"
#include "player/host/win32/tests/nphost_session.h"
#include "player/host/win32/tests/plugin_dll_fixture.h"

namespace lmr {
namespace {

// The browser's Java as the test sets it up; each call is recorded as a
// line. Classes are their names, strings their texts, peers stand for
// instances.
struct FakeJava {
  std::set<std::string> classes = {"Lumora", "netscape/plugin/Plugin", "java/lang/ClassNotFoundException"};
  bool javaOn = true;
  bool stringsFail = false;
  std::vector<std::string> calls;
  std::deque<std::string> classNames;  // class objects
  std::deque<std::string> strings;     // string objects
  std::deque<jref> globals;
  std::vector<std::string> methodNames;  // by identifier
  std::map<jref, NPP> peers;             // peer object -> its instance
  std::map<NPP, jref> peerOf;
  std::deque<int> peerObjects;
  const JRINativeInfo* natives = nullptr;
  JRIEnvInterface table{};
  JRIEnv env{&table};

  jref classObject(const std::string& name) {
    for (std::string& c : classNames) {
      if (c == name) return &c;
    }
    classNames.push_back(name);
    return &classNames.back();
  }
  std::string nameOf(jref ref) {
    for (std::string& c : classNames) {
      if (&c == ref) return c;
    }
    for (std::string& s : strings) {
      if (&s == ref) return "\"" + s + "\"";
    }
    return peers.count(ref) != 0 ? "peer" : ref == nullptr ? "null" : "?";
  }
  jref makePeer(NPP instance) {
    peerObjects.push_back(0);
    jref peer = &peerObjects.back();
    peers[peer] = instance;
    peerOf[instance] = peer;
    return peer;
  }
};

FakeJava* java = nullptr;

void record(const std::string& line) {
  java->calls.push_back(line);
}

jref findClass(JRIEnv*, const char* name) {
  const bool found = java->classes.count(name) != 0;
  record(std::string("FindClass ") + name + (found ? "" : " -> null"));
  return found ? java->classObject(name) : nullptr;
}
void throwNew(JRIEnv*, jref cls, const char* message) {
  record("ThrowNew " + java->nameOf(cls) + " " + message);
}
JRIGlobalRef newGlobalRef(JRIEnv*, jref object) {
  record("NewGlobalRef " + java->nameOf(object));
  java->globals.push_back(object);
  return &java->globals.back();
}
jref getGlobalRef(JRIEnv*, JRIGlobalRef global) {
  return *static_cast<jref*>(global);
}
void disposeGlobalRef(JRIEnv*, JRIGlobalRef global) {
  record("DisposeGlobalRef " + java->nameOf(*static_cast<jref*>(global)));
}
JRIFieldID getFieldId(JRIEnv*, jref, const char*, const char*) {
  return 0;
}
JRIMethodID getMethodId(JRIEnv*, jref cls, const char* name, const char* signature) {
  java->methodNames.push_back(java->nameOf(cls) + "." + name + signature);
  return static_cast<JRIMethodID>(java->methodNames.size() - 1);
}
std::string methodName(JRIMethodID id) {
  return id >= 0 && id < static_cast<JRIMethodID>(java->methodNames.size()) ? java->methodNames[id] : "?";
}
jref callMethod(JRIEnv*, jref object, JRIMethodID id, ...) {
  std::string line = "CallMethod " + java->nameOf(object) + " " + methodName(id);
  va_list list;
  va_start(list, id);
  for (int i = 0; i < 3; ++i) line += " " + java->nameOf(va_arg(list, jref));
  va_end(list);
  record(line);
  return nullptr;
}
// getPeer answers the instance a peer stands for; any other object is a
// number the test chose.
jint peerNumberFor = 0;
jint callMethodInt(JRIEnv*, jref object, JRIMethodID id, ...) {
  record("CallMethodInt " + methodName(id));
  const auto peer = java->peers.find(object);
  if (peer == java->peers.end()) return peerNumberFor;
  return static_cast<jint>(reinterpret_cast<uintptr_t>(peer->second));
}
jref newStringUtf(JRIEnv*, const char* bytes, jint length) {
  if (java->stringsFail) return nullptr;
  java->strings.push_back(std::string(bytes, static_cast<size_t>(length)));
  return &java->strings.back();
}
void registerNatives(JRIEnv*, jref cls, const JRINativeInfo* natives) {
  int count = 0;
  while (natives[count].nameAndSignature != nullptr) ++count;
  record("RegisterNatives " + java->nameOf(cls) + " " + std::to_string(count));
  java->natives = natives;
}
void unregisterNatives(JRIEnv*, jref cls) {
  record("UnregisterNatives " + java->nameOf(cls));
}

JRIEnv* getJavaEnv() {
  return java->javaOn ? &java->env : nullptr;
}
jref getJavaPeer(NPP instance) {
  const auto peer = java->peerOf.find(instance);
  return peer != java->peerOf.end() ? peer->second : nullptr;
}

using StubFunc = JRIStackSlot* (*)(JRIStackSlot*, JRIEnv*);
using IntNative = jint (*)(JRIEnv*, jref);

// NPLMR32 loaded from a folder of the test's choosing, with a browser of
// minor version 9 whose Java is the fake.
class JavaGlue : public ::testing::Test {
 protected:
  void SetUp() override {
    java = &fake;
    fake.table = JRIEnvInterface{findClass,        throwNew,     newGlobalRef,    getGlobalRef,
                                 disposeGlobalRef, getFieldId,   getMethodId,     callMethod,
                                 callMethodInt,    newStringUtf, registerNatives, unregisterNatives};
    browser.size = sizeof browser;
    browser.version = 0x0009;
    browser.getJavaEnv = getJavaEnv;
    browser.getJavaPeer = getJavaPeer;
    plugin.size = sizeof plugin;
    peerNumberFor = 0;
  }
  void TearDown() override {
    if (dll.module != nullptr) dll.unload();
    java = nullptr;
  }

  // Loads the library and exchanges the tables.
  void start(const std::wstring& path = pluginPath()) {
    ASSERT_TRUE(dll.load(path));
    ASSERT_EQ(dll.getEntryPoints(&plugin), NPERR_NO_ERROR);
    ASSERT_EQ(dll.initialize(&browser), NPERR_NO_ERROR);
  }
  template <typename Func>
  Func exported(const char* name) {
    return reinterpret_cast<Func>(reinterpret_cast<void*>(GetProcAddress(dll.module, name)));
  }
  // A live instance of the library, with its peer.
  void newInstance(NPP_t& npp, const char* name = nullptr) {
    char nameKey[] = "name";
    char* names[] = {nameKey};
    char* values[] = {const_cast<char*>(name)};
    char mime[] = "application/lumora";
    ASSERT_EQ(plugin.newp(mime, &npp, NP_EMBED, name != nullptr ? 1 : 0, names, values, nullptr),
              NPERR_NO_ERROR);
    fake.makePeer(&npp);
  }
  void stream(NPP_t& npp, NPStream& record, hosttest::Bytes& movie) {
    uint16 type = 0;
    ASSERT_EQ(plugin.newstream(&npp, nullptr, &record, 0, &type), NPERR_NO_ERROR);
    plugin.write(&npp, &record, 0, static_cast<int32>(movie.size()), movie.data());
  }
  std::vector<std::string> callsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : fake.calls) {
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    }
    return out;
  }

  FakeJava fake;
  NPNetscapeFuncs browser{};
  NPPluginFuncs plugin{};
  PluginDll dll;
};

// Registration finds the class, binds the ten natives and keeps both
// classes; the table gets its own reference to the class. Shutdown unbinds
// and gives back what registration kept.
TEST_F(JavaGlue, RegistersOnceAtInitialisationAndGivesBackAtShutdown) {
  start();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{
                            "FindClass Lumora",
                            "RegisterNatives Lumora 10",
                            "FindClass Lumora",
                            "NewGlobalRef Lumora",
                            "FindClass netscape/plugin/Plugin",
                            "NewGlobalRef netscape/plugin/Plugin",
                            "NewGlobalRef Lumora",
                        }));
  ASSERT_NE(plugin.javaClass, nullptr);
  EXPECT_EQ(fake.nameOf(*static_cast<jref*>(plugin.javaClass)), "Lumora");
  // Every native's entry names a stub the library exports.
  const char* natives[] = {"IsPlaying()Z",    "Play()V",           "StopPlay()V",      "TotalFrames()I",
                           "CurrentFrame()I", "GotoFrame(I)V",     "PercentLoaded()I", "Pan(III)V",
                           "Zoom(I)V",        "SetZoomRect(IIII)V"};
  for (int i = 0; i < 10; ++i) {
    EXPECT_STREQ(fake.natives[i].nameAndSignature, natives[i]);
    const std::string name = std::string(natives[i]).substr(0, std::string(natives[i]).find('('));
    EXPECT_EQ(reinterpret_cast<void*>(fake.natives[i].stub),
              reinterpret_cast<void*>(exported<StubFunc>(("Java_Lumora_" + name + "_stub").c_str())))
        << name;
  }
  // The methods looked up with their descriptors, LMCommand among them.
  EXPECT_EQ(fake.methodNames.size(), 21u);
  EXPECT_NE(std::find(fake.methodNames.begin(), fake.methodNames.end(),
                      "Lumora.LMCommand(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
            fake.methodNames.end());

  // A second table exchange registers nothing more.
  fake.calls.clear();
  ASSERT_EQ(dll.getEntryPoints(&plugin), NPERR_NO_ERROR);
  EXPECT_TRUE(fake.calls.empty());

  EXPECT_EQ(dll.shutdown(), NPERR_NO_ERROR);
  EXPECT_EQ(fake.calls,
            (std::vector<std::string>{"FindClass Lumora", "UnregisterNatives Lumora",
                                      "DisposeGlobalRef Lumora", "DisposeGlobalRef netscape/plugin/Plugin"}));
  dll.shutdown = nullptr;
  dll.unload();
}

// Browsers below 0.9 and browsers without Java get no class and are not
// asked for anything at shutdown.
TEST_F(JavaGlue, OlderBrowsersAndBrowsersWithoutJavaRegisterNothing) {
  for (const bool old : {true, false}) {
    SCOPED_TRACE(old ? "browser 0.8" : "Java off");
    browser.version = old ? 0x0008 : 0x0009;
    fake.javaOn = old;
    plugin.javaClass = nullptr;
    fake.calls.clear();
    start();
    EXPECT_EQ(plugin.javaClass, nullptr);
    dll.unload();
    EXPECT_TRUE(fake.calls.empty());
  }
}

// Natives find their player through getPeer and answer false or 0 for an
// object of no live instance: a destroyed one, a number no instance has,
// none, or before the base class is known. A live one answers.
TEST_F(JavaGlue, NativesReachOnlyLiveInstances) {
  start();
  NPP_t live{};
  newInstance(live);
  hosttest::Bytes movie = hosttest::compileMovie("movie rect 0 20px 0 20px rate 12\nframe\nframe\nframe\n");
  NPStream record{};
  record.url = "m.lmr";
  stream(live, record, movie);
  NPP_t gone{};
  newInstance(gone);
  NPSavedData* saved = nullptr;
  plugin.destroy(&gone, &saved);

  const auto totalFrames = exported<IntNative>("native_Lumora_TotalFrames");
  const auto percent = exported<IntNative>("native_Lumora_PercentLoaded");
  ASSERT_NE(totalFrames, nullptr);
  ASSERT_NE(percent, nullptr);
  EXPECT_EQ(totalFrames(&fake.env, fake.peerOf[&live]), 3);
  EXPECT_EQ(percent(&fake.env, fake.peerOf[&live]), 100);
  EXPECT_EQ(totalFrames(&fake.env, fake.peerOf[&gone]), 0);
  int stranger = 0;
  for (jint number : {0, 1, -1, 0x12345678}) {
    peerNumberFor = number;
    EXPECT_EQ(totalFrames(&fake.env, &stranger), 0) << number;
  }
  fake.calls.clear();
  EXPECT_EQ(totalFrames(nullptr, fake.peerOf[&live]), 0);
  EXPECT_EQ(totalFrames(&fake.env, nullptr), 0);
  EXPECT_TRUE(fake.calls.empty()) << "no runtime or no object: nothing asked";

  // The stubs: results over entry 0 and the stack after them; void
  // natives leave the stack where it was; no stack, no call.
  JRIStackSlot stack[6] = {};
  stack[0].l = fake.peerOf[&live];
  EXPECT_EQ(exported<StubFunc>("Java_Lumora_TotalFrames_stub")(stack, &fake.env), stack + 1);
  EXPECT_EQ(stack[0].i, 3);
  stack[0].l = fake.peerOf[&live];
  stack[1].i = 2;
  EXPECT_EQ(exported<StubFunc>("Java_Lumora_GotoFrame_stub")(stack, &fake.env), stack);
  stack[0].l = fake.peerOf[&live];
  EXPECT_EQ(exported<StubFunc>("Java_Lumora_CurrentFrame_stub")(stack, &fake.env), stack + 1);
  EXPECT_EQ(stack[0].i, 2);
  stack[0].l = fake.peerOf[&gone];
  EXPECT_EQ(exported<StubFunc>("Java_Lumora_IsPlaying_stub")(stack, &fake.env), stack + 1);
  EXPECT_EQ(stack[0].i, 0);
  for (const char* name : {"Java_Lumora_IsPlaying_stub", "Java_Lumora_Play_stub", "Java_Lumora_StopPlay_stub",
                           "Java_Lumora_TotalFrames_stub", "Java_Lumora_CurrentFrame_stub",
                           "Java_Lumora_GotoFrame_stub", "Java_Lumora_PercentLoaded_stub",
                           "Java_Lumora_Pan_stub", "Java_Lumora_Zoom_stub", "Java_Lumora_SetZoomRect_stub"}) {
    EXPECT_EQ(exported<StubFunc>(name)(nullptr, &fake.env), nullptr) << name;
  }

  // After shutdown the base class is forgotten: no instance is looked for.
  plugin.destroy(&live, &saved);
  dll.unload();
  ASSERT_TRUE(dll.load());
  fake.calls.clear();
  EXPECT_EQ(exported<IntNative>("native_Lumora_TotalFrames")(&fake.env, fake.peerOf[&live]), 0);
  EXPECT_TRUE(fake.calls.empty());
}

// A movie's command goes to the page through the peer's LMCommand with
// the function's name and the two strings; without a peer, without Java
// or without strings nothing is called.
TEST_F(JavaGlue, MovieCommandsGoThroughTheJavaObjectOrNowhere) {
  hosttest::Bytes movie = hosttest::compileMovie(
      "movie rect 0 20px 0 20px rate 12\nactions { url \"LMCommand:play\" \"now\" }\nframe\nframe\n");
  struct Case {
    const char* name;
    bool peer;
    bool javaOn;
    bool stringsFail;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"sent",
       true,
       true,
       false,
       {"CallMethod peer Lumora.LMCommand(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V "
        "\"movie1_DoLMCommand\" \"play\" \"now\""}},
      {"no peer", false, true, false, {}},
      {"Java gone", true, false, false, {}},
      {"no strings", true, true, true, {}},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NPP_t npp{};
    newInstance(npp, "movie1");
    if (!c.peer) fake.peerOf.erase(&npp);
    fake.javaOn = c.javaOn;
    fake.stringsFail = c.stringsFail;
    fake.calls.clear();
    NPStream record{};
    record.url = "m.lmr";
    stream(npp, record, movie);
    EXPECT_EQ(callsStartingWith("CallMethod "), c.calls);
    NPSavedData* saved = nullptr;
    plugin.destroy(&npp, &saved);
  }
  fake.javaOn = true;
}

// A copy of the library in a scratch folder, so what it writes beside
// itself stays out of the test program's folder; removed with what was
// written.
struct ScratchLibrary {
  std::string folder;
  std::wstring library;

  ScratchLibrary() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder = std::string(temp) + "nplmr_java_" + std::to_string(GetCurrentProcessId()) + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + "NPLMR32.dll";
    library.assign(path.begin(), path.end());
    CopyFileW(pluginPath().c_str(), library.c_str(), FALSE);
  }
  ~ScratchLibrary() {
    const std::string classFile = folder + "Lumora.class";
    RemoveDirectoryA(classFile.c_str());
    DeleteFileA(classFile.c_str());
    DeleteFileW(library.c_str());
    RemoveDirectoryA(folder.c_str());
  }
  std::string classFile() const { return folder + "Lumora.class"; }
};

// A runtime that finds no class at all: no class for the table, the
// exception cannot even be raised, natives answer 0 and shutdown unbinds
// nothing. The class file is written out all the same.
TEST_F(JavaGlue, ARuntimeThatFindsNoClassLeavesTheTableEmpty) {
  ScratchLibrary scratch;
  fake.classes.clear();
  start(scratch.library);
  EXPECT_EQ(plugin.javaClass, nullptr);
  EXPECT_TRUE(callsStartingWith("RegisterNatives").empty());
  EXPECT_TRUE(callsStartingWith("ThrowNew").empty());
  EXPECT_NE(GetFileAttributesA(scratch.classFile().c_str()), INVALID_FILE_ATTRIBUTES);
  int object = 0;
  peerNumberFor = 1;
  EXPECT_EQ(exported<IntNative>("native_Lumora_TotalFrames")(&fake.env, &object), 0);
  fake.calls.clear();
  dll.unload();
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"FindClass Lumora -> null"}));
}

// When "Lumora.class" cannot be written beside the library (a folder
// holds the name: a read-only folder does not stop this test's user under
// Wine), registration is tried again, fails again and the table stays
// empty; nothing is written over what holds the name.
TEST_F(JavaGlue, AClassFileThatCannotBeWrittenLeavesTheTableEmpty) {
  ScratchLibrary scratch;
  CreateDirectoryA(scratch.classFile().c_str(), nullptr);
  fake.classes.erase("Lumora");
  start(scratch.library);
  EXPECT_EQ(plugin.javaClass, nullptr);
  EXPECT_EQ(callsStartingWith("FindClass Lumora"),
            (std::vector<std::string>{"FindClass Lumora -> null", "FindClass Lumora -> null"}));
  EXPECT_EQ(callsStartingWith("ThrowNew"),
            (std::vector<std::string>{"ThrowNew java/lang/ClassNotFoundException Lumora",
                                      "ThrowNew java/lang/ClassNotFoundException Lumora"}));
  EXPECT_EQ(GetFileAttributesA(scratch.classFile().c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  dll.unload();
}

}  // namespace
}  // namespace lmr
