/*
 * Emulates the part of a Java runtime interface that plug-ins call, with no Java machine behind
 * it. Classes come from two built-ins or from class files read only for their header and member
 * lists. Method calls are answered by the plug-in's registered native stubs, by a few known
 * bodies, or by fixed answers of the Plugin base class. All state lives in one Runtime; objects,
 * classes and global references sit in deques, so the addresses handed to the plug-in stay fixed,
 * and sets of those addresses let each incoming reference be checked before use. startJava must
 * run first to set the mode and folder and fill the entry table; javaEnvironment then gives that
 * table to the plug-in, makePeer builds each embed's object, and callFromScript lets the page's
 * script call methods that take numbers. Each entry of the table logs its own call line.
 */
#include "tools/nphost/win32/java_runtime.h"

#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/nphost/call_log.h"
#include "tools/nphost/class_file.h"
#include "tools/nphost/win32/instance_calls.h"

namespace lmr {
namespace {

// Names are in the slash form class files use; findClass builds this class and the exception in
// code rather than reading them from files.
constexpr const char* PluginClassName = "netscape/plugin/Plugin";
constexpr const char* ClassNotFoundName = "java/lang/ClassNotFoundException";
// The class file format the browser's Java reads.
constexpr uint16_t ClassFormatMajor = 45;
// Bounds on what a plug-in hands over: a longer native table or string is
// taken as a fault, not read on.
constexpr int MaxNatives = 256;
constexpr jint MaxStringBytes = 1 << 20;
// Base classes followed before a chain counts as a loop.
constexpr int MaxClassDepth = 8;

struct JavaClass;

// One record for every kind of object the plug-in can hold; only the fields of its kind are set.
// Objects are never removed, so a pointer to one stays valid for the whole run.
struct JavaObject {
  enum class Kind { Class, Peer, String };
  Kind kind = Kind::String;
  JavaClass* cls = nullptr;  // a class object's class, a peer's class
  std::string text;          // a string's bytes
  jint peerNumber = 0;       // a peer's getPeer
  int embed = -1;            // a peer's embed
};

// `object` is the class object handed out as the class's jref, made once in addClass; `base` is
// null for the built-ins and for a class with no super name. `natives` is filled only by
// registerNatives and read by invoke.
struct JavaClass {
  ClassFile file;
  JavaClass* base = nullptr;
  JavaObject* object = nullptr;
  std::map<std::string, JRINativeStub> natives;  // "Name(descriptor)" -> stub
};

// A member as its identifier names it: a class and a place in its list.
struct MemberRef {
  JavaClass* owner;
  std::size_t index;
};

// A disposed reference keeps its slot and its place in liveGlobals, so its handle is never reused
// and later lookups of it answer null rather than some newer object.
struct GlobalRef {
  JavaObject* object;
  bool disposed;
};

// A value on its way into or out of a method; `failure` says why a call
// could not be made.
struct Value {
  // `i` carries every non-reference type, so long and floating values are cut to an int on the way
  // in; a non-empty `failure` replaces the result in the log.
  jint i = 0;
  jref l = nullptr;
  std::string failure;
};

// `env` points at `functions`, so the table can be filled after env is built. The deques keep
// addresses fixed as they grow, which is what lets the live sets hold raw addresses. A field or
// method identifier is an index into fieldIds or methodIds.
struct Runtime {
  JavaMode mode = JavaMode::Off;
  std::string folder;
  JRIEnvInterface functions{};
  JRIEnv env{&functions};
  std::deque<JavaObject> objects;
  std::set<const void*> liveObjects;
  std::deque<JavaClass> classes;
  std::map<std::string, JavaClass*> loaded;
  std::deque<GlobalRef> globals;
  std::set<const void*> liveGlobals;
  std::vector<MemberRef> fieldIds;
  std::vector<MemberRef> methodIds;
};

// A function-local static: built on first use, it lasts the process.
Runtime& runtime() {
  static Runtime state;
  return state;
}

void log(const std::string& line) {
  logCall(line);
}

// Stores a copy and answers its address, which stays a valid jref until the process ends.
JavaObject* newObject(JavaObject object) {
  Runtime& rt = runtime();
  rt.objects.push_back(std::move(object));
  rt.liveObjects.insert(&rt.objects.back());
  return &rt.objects.back();
}

// The object a reference from the plug-in names, or none when it names
// none of ours.
JavaObject* objectOf(jref ref) {
  // Only an address returned by newObject passes. A global-ref handle passed where an object is
  // expected is not in liveObjects, so it answers null.
  if (ref == nullptr || runtime().liveObjects.count(ref) == 0) return nullptr;
  return static_cast<JavaObject*>(ref);
}

// A string, a peer or an unknown reference answers null.
JavaClass* classOf(jref ref) {
  JavaObject* object = objectOf(ref);
  return object != nullptr && object->kind == JavaObject::Kind::Class ? object->cls : nullptr;
}

// How the log shows an object: a class by its quoted name, a peer by its
// embed number, a string quoted.
std::string describe(jref ref) {
  if (ref == nullptr) return "null";
  const JavaObject* object = objectOf(ref);
  if (object == nullptr) return "unknown";
  switch (object->kind) {
    case JavaObject::Kind::Class:
      return quoted(object->cls->file.name);
    case JavaObject::Kind::Peer:
      return std::to_string(object->embed);
    default:
      return quoted(object->text);
  }
}

// The class enters `loaded` only after its base was found, so a class still being loaded is not
// yet visible to findClass; a loop of base classes recurses until the depth bound stops it.
JavaClass* addClass(ClassFile file, JavaClass* base) {
  Runtime& rt = runtime();
  rt.classes.push_back(JavaClass{});
  JavaClass* cls = &rt.classes.back();
  cls->file = std::move(file);
  cls->base = base;
  JavaObject object;
  object.kind = JavaObject::Kind::Class;
  object.cls = cls;
  cls->object = newObject(object);
  rt.loaded[cls->file.name] = cls;
  return cls;
}

// The browser's own classes: the plug-in base class with the members
// plug-ins use, and the exception a failed lookup raises.
JavaClass* builtInClass(const std::string& name) {
  // The Plugin class carries the members listed here and the exception class none; any other name
  // answers null, so findClass goes on to the class folder. Both pass through addClass, so each is
  // built once and afterwards found in `loaded`.
  ClassFile file;
  file.majorVersion = ClassFormatMajor;
  file.name = name;
  if (name == PluginClassName) {
    file.fields = {{"peer", "I", AccessPrivate}, {"window", "Lnetscape/javascript/JSObject;", AccessPrivate}};
    file.methods = {{"getPeer", "()I", AccessPublic},
                    {"init", "()V", AccessPublic},
                    {"destroy", "()V", AccessPublic},
                    {"isActive", "()Z", AccessPublic},
                    {"getWindow", "()Lnetscape/javascript/JSObject;", AccessPublic},
                    {"<init>", "()V", AccessPublic}};
  } else if (name != ClassNotFoundName) {
    return nullptr;
  }
  return addClass(file, nullptr);
}

bool isClassName(const std::string& name) {
  // Keeps the name to ASCII letters, digits, '_', '$' and single slashes between parts, at most
  // 200 characters, so no dot or colon reaches the file path. Example: "a/b" passes; "a//b", "/a"
  // and "a.b" fail.
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
  for (char c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter && c != '_' && c != '$' && c != '/') return false;
  }
  return name.find("//") == std::string::npos;
}

void note(const std::string& message) {
  std::fprintf(stderr, "nphost: %s\n", message.c_str());
}

JavaClass* findClass(const std::string& name, int depth);

// A class from "Name.class" in the class folder: a whole header of format
// 45 whose class is the one asked for, with a base class found too.
JavaClass* loadClassFile(const std::string& name, int depth) {
  // A non-empty folder already ends in a separator from startJava; the class name's '/' become
  // '\\' for the file system.
  std::string path = runtime().folder + name + ".class";
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  std::ifstream in(path, std::ios::binary);
  // A missing file answers null without a note on stderr.
  if (!in) return nullptr;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  ClassFile file;
  std::string error;
  if (!readClassFile(bytes.str(), file, error)) return note(path + ": " + error), nullptr;
  if (file.majorVersion != ClassFormatMajor) {
    return note(path + ": class format " + std::to_string(file.majorVersion) + "." +
                std::to_string(file.minorVersion) + ", not 45"),
           nullptr;
  }
  // The header must name the class asked for; a file renamed or moved to another folder is
  // refused.
  if (file.name != name) return note(path + " holds the class " + file.name), nullptr;
  JavaClass* base = nullptr;
  if (!file.superName.empty()) {
    // depth + 1 bounds the chain of bases. With MaxClassDepth 8, a ninth base above the class
    // first asked for fails, and so does every class below it.
    base = findClass(file.superName, depth + 1);
    if (base == nullptr) return note(path + ": its base class " + file.superName + " is not found"), nullptr;
  }
  return addClass(std::move(file), base);
}

JavaClass* findClass(const std::string& name, int depth) {
  Runtime& rt = runtime();
  // The depth check comes before the cache, so even a class already loaded is refused past the
  // bound; any mode but On answers null for every name.
  if (rt.mode != JavaMode::On || depth > MaxClassDepth || !isClassName(name)) return nullptr;
  const auto known = rt.loaded.find(name);
  if (known != rt.loaded.end()) return known->second;
  if (JavaClass* own = builtInClass(name)) return own;
  return loadClassFile(name, depth);
}

// Whether `cls` is `ancestor` or derives from it.
bool derivesFrom(const JavaClass* cls, const JavaClass* ancestor) {
  // Looks at most at nine classes, the class and eight bases, the same bound the loader keeps.
  for (int depth = 0; cls != nullptr && depth <= MaxClassDepth; cls = cls->base, ++depth) {
    if (cls == ancestor) return true;
  }
  return false;
}

// The identifier of a member of `cls` or its bases; JriNoId when none.
jint memberId(JavaClass* cls, const char* name, const char* descriptor, bool method) {
  // Searches the class, then each base, and takes the first member whose name and descriptor both
  // match, so a subclass's member hides a base's. The same member asked for twice, through any
  // class, gets the same number; a new one is appended. Example: the first method ever looked up
  // gets 0 and the next new one 1. Fields and methods are numbered apart.
  std::vector<MemberRef>& ids = method ? runtime().methodIds : runtime().fieldIds;
  for (JavaClass* c = cls; c != nullptr; c = c->base) {
    const std::vector<ClassMember>& members = method ? c->file.methods : c->file.fields;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].name != name || members[i].descriptor != descriptor) continue;
      for (std::size_t id = 0; id < ids.size(); ++id) {
        if (ids[id].owner == c && ids[id].index == i) return static_cast<jint>(id);
      }
      ids.push_back(MemberRef{c, i});
      return static_cast<jint>(ids.size() - 1);
    }
  }
  return JriNoId;
}

const ClassMember& methodOf(const MemberRef& ref) {
  return ref.owner->file.methods[ref.index];
}

// A failure text is logged in place of any result; 'Z' shows as true or false, references as
// describe shows them, every other type as its int.
std::string valueText(const Value& value, char result) {
  if (!value.failure.empty()) return value.failure;
  switch (result) {
    case 'Z':
      return value.i != 0 ? "true" : "false";
    case 'L':
    case '[':
      return describe(value.l);
    default:
      return std::to_string(value.i);
  }
}

// A call's log line: its result is left out for a void method.
void logResult(const std::string& name, std::vector<std::string> arguments, const Value& value, char result) {
  if (result == 'V' && value.failure.empty()) {
    log(callLine(name, arguments));
  } else {
    log(callLine(name, arguments, valueText(value, result)));
  }
}

// Pairs each argument with its descriptor letter; the shorter of the two lists sets the count.
std::vector<std::string> argumentTexts(const std::string& parameters, const std::vector<Value>& arguments) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < arguments.size() && i < parameters.size(); ++i) {
    texts.push_back(parameters[i] == 'L' || parameters[i] == '[' ? describe(arguments[i].l)
                                                                 : std::to_string(arguments[i].i));
  }
  return texts;
}

// A native through its stub: the argument stack holds the object, then
// the arguments; the stub answers where the stack now ends (after the
// result, or unchanged for a void method).
Value callNative(JavaObject& self, const ClassMember& method, JRINativeStub stub,
                 const std::string& parameters, char result, const std::vector<Value>& arguments) {
  // Two slots more than the arguments: slot 0 holds the object, and one spare slot after the last
  // argument starts null.
  std::vector<JRIStackSlot> stack(arguments.size() + 2);
  for (JRIStackSlot& slot : stack) slot.l = nullptr;
  stack[0].l = &self;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (parameters[i] == 'L' || parameters[i] == '[') {
      stack[i + 1].l = arguments[i].l;
    } else {
      stack[i + 1].i = arguments[i].i;
    }
  }
  const JRIStackSlot* end = stub(stack.data(), &runtime().env);
  // Example: for "(I)I" the stack is [object, the int, spare]; the stub must answer &stack[1] with
  // its result in stack[0], and a void method must answer &stack[0]. Any other end is logged as a
  // failure with its entry number, and no result is read.
  const JRIStackSlot* expected = result == 'V' ? stack.data() : stack.data() + 1;
  Value value;
  if (end != expected) {
    value.failure = "stack answered at entry " + std::to_string(end - stack.data());
  } else if (result == 'Z' && stack[0].i != 0 && stack[0].i != 1) {
    value.failure = "boolean " + std::to_string(stack[0].i);
  } else if (result == 'L' || result == '[') {
    value.l = stack[0].l;
  } else if (result != 'V') {
    value.i = stack[0].i;
  }
  std::vector<std::string> texts = {describe(&self), quoted(method.name + method.descriptor)};
  for (const std::string& text : argumentTexts(parameters, arguments)) texts.push_back(text);
  logResult("JRI_Native", texts, value, result);
  return value;
}

Value invoke(JavaObject& self, const MemberRef& ref, const std::vector<Value>& arguments);

// Calls the method of that name and descriptor on `self`, as a Java body
// calls its class's methods.
Value callOwn(JavaObject& self, const char* name, const char* descriptor,
              const std::vector<Value>& arguments) {
  // Looking up the identifier also enters it in methodIds, so calls a body makes share the numbers
  // the plug-in sees.
  const jint id = memberId(self.cls, name, descriptor, true);
  if (id == JriNoId) {
    Value missing;
    missing.failure = std::string("no method ") + name + descriptor;
    return missing;
  }
  return invoke(self, runtime().methodIds[static_cast<std::size_t>(id)], arguments);
}

Value intValue(jint i) {
  Value v;
  v.i = i;
  return v;
}

// A frame step as Back and Borward take it: Java's int arithmetic wraps.
Value stepFrame(JavaObject& self, int32_t step) {
  // A failed CurrentFrame skips GotoFrame, and its failure becomes the step's answer.
  const Value current = callOwn(self, "CurrentFrame", "()I", {});
  if (!current.failure.empty()) return current;
  // The sum is done unsigned so it wraps instead of overflowing a signed int. Example: with
  // CurrentFrame 0, Back adds 0xFFFFFFFF, giving 0xFFFFFFFF, read back as -1 for GotoFrame.
  const auto next = static_cast<jint>(static_cast<uint32_t>(current.i) + static_cast<uint32_t>(step));
  return callOwn(self, "GotoFrame", "(I)V", {intValue(next)});
}

// The Java bodies of a plug-in's class that nphost knows, as the class's
// source has them.
Value runBody(JavaObject& self, const ClassMember& method, const std::vector<Value>& arguments, bool& known) {
  // `known` turns false only for a signature not listed here; each listed body answers what its
  // inner call answers, or no value.
  known = true;
  const std::string signature = method.name + method.descriptor;
  if (signature == "Rewind()V") return callOwn(self, "GotoFrame", "(I)V", {intValue(0)});
  if (signature == "Back()V") return stepFrame(self, -1);
  if (signature == "Borward()V") return stepFrame(self, 1);
  if (signature == "LMCommand(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V") {
    // getWindow().call(function, {command, target}): the page's function
    // of that name runs with the two strings.
    log(callLine("js", {describe(arguments[0].l), describe(arguments[1].l), describe(arguments[2].l)}));
    auto& instances = browser().instances;
    // The peer's embed number indexes the page's instances; a peer of no embed, or one out of
    // range, still logs the js line but runs no armed destroy.
    if (self.embed >= 0 && self.embed < static_cast<int>(instances.size())) {
      scriptMayHaveRun(*instances[static_cast<std::size_t>(self.embed)], ScriptingCall::PageFunction);
    }
    return Value{};
  }
  if (signature == "<init>()V") return Value{};
  known = false;
  return Value{};
}

// The browser's plug-in base class: getPeer answers the embed's instance,
// the rest have nothing to do in nphost (no page window object).
Value runBuiltIn(JavaObject& self, const ClassMember& method) {
  Value value;
  // Every other method of the base class answers 0 or null with no failure, so the plug-in sees a
  // normal return.
  if (method.name == "getPeer") value.i = self.kind == JavaObject::Kind::Peer ? self.peerNumber : 0;
  return value;
}

// Checks in this order: descriptor and argument count, then the Plugin class's fixed answers, then
// a native's registered stub, then a known body. A native with no stub fails as "unlinked" and a
// non-native with no known body as "no body"; neither calls into the plug-in.
Value invoke(JavaObject& self, const MemberRef& ref, const std::vector<Value>& arguments) {
  const ClassMember& method = methodOf(ref);
  std::string parameters;
  char result = 'V';
  Value value;
  if (!parseMethodDescriptor(method.descriptor, parameters, result) ||
      parameters.size() != arguments.size()) {
    value.failure = "bad descriptor";
    return value;
  }
  // Chosen by the member's owner, not by the object's class, so a subclass's own method of the
  // same name goes on to the checks below.
  if (ref.owner->file.name == PluginClassName) return runBuiltIn(self, method);
  if ((method.access & AccessNative) != 0) {
    const auto bound = ref.owner->natives.find(method.name + method.descriptor);
    if (bound == ref.owner->natives.end() || bound->second == nullptr) {
      value.failure = "unlinked";
      return value;
    }
    return callNative(self, method, bound->second, parameters, result, arguments);
  }
  bool known = false;
  value = runBody(self, method, arguments, known);
  if (!known) value.failure = "no body";
  return value;
}

// CallMethod and CallMethodInt: the object and identifier checked, the
// arguments read as the descriptor lists them.
Value callMethod(const char* name, jref ref, JRIMethodID id, va_list list, std::string& shown, char& result) {
  // `shown` and `result` are set for the caller even on failure. The identifier must be one that
  // memberId handed out, and its owner must be the object's class or one of its bases, so a string
  // object, having no class, is refused.
  Runtime& rt = runtime();
  JavaObject* self = objectOf(ref);
  Value value;
  result = 'V';
  shown = describe(ref);
  if (self == nullptr || id < 0 || static_cast<std::size_t>(id) >= rt.methodIds.size()) {
    value.failure = "bad call";
    log(callLine(name, {shown, std::to_string(id)}, value.failure));
    return value;
  }
  const MemberRef& member = rt.methodIds[static_cast<std::size_t>(id)];
  const ClassMember& method = methodOf(member);
  std::string parameters;
  if (!parseMethodDescriptor(method.descriptor, parameters, result) ||
      !derivesFrom(self->cls, member.owner)) {
    value.failure = "not a method of the object";
    log(callLine(name, {shown, quoted(method.name)}, value.failure));
    return value;
  }
  std::vector<Value> arguments(parameters.size());
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    // Variadic calls promote types narrower than int to int and float to double, so each argument
    // is read at its promoted width to keep the following ones in place, then cut to a jint.
    switch (parameters[i]) {
      case 'L':
      case '[':
        arguments[i].l = va_arg(list, jref);
        break;
      case 'J':
        arguments[i].i = static_cast<jint>(va_arg(list, long long));
        break;
      case 'F':
      case 'D':
        arguments[i].i = static_cast<jint>(va_arg(list, double));
        break;
      default:
        arguments[i].i = va_arg(list, jint);
        break;
    }
  }
  value = invoke(*self, member, arguments);
  std::vector<std::string> texts = {shown, quoted(method.name)};
  for (const std::string& text : argumentTexts(parameters, arguments)) texts.push_back(text);
  // getPeer's number is an address: the log names the embed it stands for.
  if (method.name == "getPeer" && value.failure.empty() && self->kind == JavaObject::Kind::Peer) {
    log(callLine(name, texts, "instance " + std::to_string(self->embed)));
  } else {
    logResult(name, texts, value, result);
  }
  return value;
}

// The runtime interface's entries.

jref findClassEntry(JRIEnv*, const char* name) {
  // A null name logs and answers null without a lookup; a class that is found answers its class
  // object.
  JavaClass* cls = name != nullptr ? findClass(name, 0) : nullptr;
  log(callLine("JRI_FindClass", {quoted(name)}, cls != nullptr ? "class" : "null"));
  return cls != nullptr ? cls->object : nullptr;
}

void throwNew(JRIEnv*, jref exceptionClass, const char* message) {
  // The exception is dropped: nphost runs no Java that could catch it.
  log(callLine("JRI_ThrowNew", {describe(exceptionClass), quoted(message)}));
}

// The handle is the address of a new GlobalRef slot, so two calls on one object give two handles
// that are disposed apart.
JRIGlobalRef newGlobalRef(JRIEnv*, jref ref) {
  JavaObject* object = objectOf(ref);
  if (object == nullptr) {
    log(callLine("JRI_NewGlobalRef", {describe(ref)}, "null"));
    return nullptr;
  }
  Runtime& rt = runtime();
  rt.globals.push_back(GlobalRef{object, false});
  rt.liveGlobals.insert(&rt.globals.back());
  log(callLine("JRI_NewGlobalRef", {describe(ref)}, "global"));
  return &rt.globals.back();
}

GlobalRef* globalOf(JRIGlobalRef global) {
  if (global == nullptr || runtime().liveGlobals.count(global) == 0) return nullptr;
  auto* ref = static_cast<GlobalRef*>(global);
  return ref->disposed ? nullptr : ref;
}

jref getGlobalRef(JRIEnv*, JRIGlobalRef global) {
  // A disposed or unknown handle answers null.
  GlobalRef* ref = globalOf(global);
  jref object = ref != nullptr ? ref->object : nullptr;
  log(callLine("JRI_GetGlobalRef", {}, describe(object)));
  return object;
}

void disposeGlobalRef(JRIEnv*, JRIGlobalRef global) {
  // Disposing twice: the second call finds the handle disposed, logs "unknown" and changes
  // nothing.
  GlobalRef* ref = globalOf(global);
  log(callLine("JRI_DisposeGlobalRef", {ref != nullptr ? describe(ref->object) : "unknown"}));
  if (ref != nullptr) ref->disposed = true;
}

JRIFieldID getFieldId(JRIEnv*, jref cls, const char* name, const char* signature) {
  JavaClass* c = classOf(cls);
  // JriNoId when the class reference is not a live class object or the name or signature is null.
  const jint id =
      c != nullptr && name != nullptr && signature != nullptr ? memberId(c, name, signature, false) : JriNoId;
  log(callLine("JRI_GetFieldID", {describe(cls), quoted(name), quoted(signature)}, std::to_string(id)));
  return id;
}

JRIMethodID getMethodId(JRIEnv*, jref cls, const char* name, const char* signature) {
  JavaClass* c = classOf(cls);
  const jint id =
      c != nullptr && name != nullptr && signature != nullptr ? memberId(c, name, signature, true) : JriNoId;
  log(callLine("JRI_GetMethodID", {describe(cls), quoted(name), quoted(signature)}, std::to_string(id)));
  return id;
}

jref callMethodEntry(JRIEnv*, jref object, JRIMethodID method, ...) {
  va_list list;
  va_start(list, method);
  std::string shown;
  char result = 'V';
  const Value value = callMethod("JRI_CallMethod", object, method, list, shown, result);
  va_end(list);
  // A method whose result is not a reference answers null here, whatever it returned.
  return result == 'L' || result == '[' ? value.l : nullptr;
}

jint callMethodIntEntry(JRIEnv*, jref object, JRIMethodID method, ...) {
  va_list list;
  va_start(list, method);
  std::string shown;
  char result = 'V';
  const Value value = callMethod("JRI_CallMethodInt", object, method, list, shown, result);
  va_end(list);
  // A failed call answers 0; a method with a reference result also answers 0, since its int stays
  // 0.
  return value.failure.empty() ? value.i : 0;
}

jref newStringUtf(JRIEnv*, const char* bytes, jint length) {
  // `length` counts bytes and they need not end in a NUL: exactly that many are copied, zero bytes
  // included, and a length of 0 makes an empty string object.
  if (bytes == nullptr || length < 0 || length > MaxStringBytes) {
    log(callLine("JRI_NewStringUTF", {bytes == nullptr ? "null" : "bytes", std::to_string(length)}, "null"));
    return nullptr;
  }
  JavaObject string;
  string.text.assign(bytes, static_cast<std::size_t>(length));
  log(callLine("JRI_NewStringUTF", {quoted(string.text)}, "string"));
  return newObject(string);
}

void registerNatives(JRIEnv*, jref cls, const JRINativeInfo* natives) {
  JavaClass* c = classOf(cls);
  std::vector<std::string> texts = {describe(cls)};
  // Reads the table up to its entry with a null name, at most MaxNatives entries; past that it
  // logs "..." and binds nothing more. An entry binds only when its text equals a declared
  // native's name and descriptor joined, as in "Play()V"; a repeated entry replaces the earlier
  // stub, and a null stub is stored but invoke treats it as unlinked.
  for (int i = 0; c != nullptr && natives != nullptr && natives[i].nameAndSignature != nullptr; ++i) {
    if (i == MaxNatives) {
      texts.push_back("...");
      break;
    }
    const std::string entry = natives[i].nameAndSignature;
    texts.push_back(quoted(entry));
    // Bound only to a native method the class declares.
    for (const ClassMember& method : c->file.methods) {
      if ((method.access & AccessNative) != 0 && method.name + method.descriptor == entry) {
        c->natives[entry] = natives[i].stub;
      }
    }
  }
  log(callLine("JRI_RegisterNatives", texts));
}

void unregisterNatives(JRIEnv*, jref cls) {
  // Drops every stub of the class; its natives then fail as unlinked until registered again.
  if (JavaClass* c = classOf(cls)) c->natives.clear();
  log(callLine("JRI_UnregisterNatives", {describe(cls)}));
}

}  // namespace

// Must run before the plug-in gets the environment or a peer is made. A non-empty folder gains a
// trailing '\\', so loadClassFile can append the class path directly.
void startJava(JavaMode mode, const std::string& classFolder) {
  Runtime& rt = runtime();
  rt.mode = mode;
  rt.folder = classFolder;
  if (!rt.folder.empty() && rt.folder.back() != '\\' && rt.folder.back() != '/') rt.folder += '\\';
  rt.functions.FindClass = findClassEntry;
  rt.functions.ThrowNew = throwNew;
  rt.functions.NewGlobalRef = newGlobalRef;
  rt.functions.GetGlobalRef = getGlobalRef;
  rt.functions.DisposeGlobalRef = disposeGlobalRef;
  rt.functions.GetFieldID = getFieldId;
  rt.functions.GetMethodID = getMethodId;
  rt.functions.CallMethod = callMethodEntry;
  rt.functions.CallMethodInt = callMethodIntEntry;
  rt.functions.NewStringUTF = newStringUtf;
  rt.functions.RegisterNatives = registerNatives;
  rt.functions.UnregisterNatives = unregisterNatives;
}

JRIEnv* javaEnvironment() {
  // Any mode but Off hands out the table, though findClass finds classes only in On mode.
  return runtime().mode == JavaMode::Off ? nullptr : &runtime().env;
}

jref makePeer(JRIGlobalRef pluginClass, NPP instance, int embed) {
  Runtime& rt = runtime();
  // Null unless Java is on, `pluginClass` is a live, undisposed global reference to a class
  // object, and that class derives from the Plugin class already loaded; a plug-in that never
  // looked up the Plugin class gets no peer.
  GlobalRef* ref = rt.mode == JavaMode::Off ? nullptr : globalOf(pluginClass);
  JavaClass* cls = ref != nullptr ? classOf(ref->object) : nullptr;
  const auto base = rt.loaded.find(PluginClassName);
  if (cls == nullptr || base == rt.loaded.end() || !derivesFrom(cls, base->second)) return nullptr;
  JavaObject peer;
  peer.kind = JavaObject::Kind::Peer;
  peer.cls = cls;
  // The peer number is the NPP address cut to a jint, and getPeer answers it.
  peer.peerNumber = static_cast<jint>(reinterpret_cast<uintptr_t>(instance));
  peer.embed = embed;
  return newObject(peer);
}

void callFromScript(jref peer, int embed, const std::string& method, const std::vector<int>& arguments) {
  std::vector<std::string> texts = {std::to_string(embed), quoted(method)};
  for (int argument : arguments) texts.push_back(std::to_string(argument));
  JavaObject* self = objectOf(peer);
  if (self == nullptr || self->kind != JavaObject::Kind::Peer) {
    log(callLine("js", texts, "no peer"));
    return;
  }
  // A page sees the public methods whose parameters are numbers.
  for (JavaClass* c = self->cls; c != nullptr; c = c->base) {
    for (std::size_t i = 0; i < c->file.methods.size(); ++i) {
      const ClassMember& m = c->file.methods[i];
      std::string parameters;
      char result = 'V';
      if (m.name != method || (m.access & AccessPublic) == 0 ||
          !parseMethodDescriptor(m.descriptor, parameters, result) || parameters.size() != arguments.size() ||
          parameters.find_first_not_of("IZ") != std::string::npos) {
        continue;
      }
      std::vector<Value> values;
      for (int argument : arguments) values.push_back(intValue(argument));
      logResult("js", texts, invoke(*self, MemberRef{c, i}, values), result);
      return;
    }
  }
  // No match, including a right name with the wrong count or a non-number parameter, logs "no such
  // method" and calls nothing.
  log(callLine("js", texts, "no such method"));
}

}  // namespace lmr
