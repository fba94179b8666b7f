// Our own definitions of the browser's Java runtime interface (JRI): the
// part the plug-in's script bridge calls, and the records those calls
// take. The plug-in's Java glue and nphost's small runtime both build on
// this header, so they agree on every slot and size. Every entry uses the
// C calling convention (the variadic calls must).
#pragma once

#include <cstddef>
#include <cstdint>

// The same names np_types.h declares, declared identically, so the glue
// includes both headers: NPN_GetJavaEnv answers a JRIEnv*, NPN_GetJavaPeer
// a jref, and the plug-in table keeps the class as a JRIGlobalRef.
struct JRIEnv;
using jref = void*;
using JRIGlobalRef = void*;

using jint = std::int32_t;
using jbool = std::uint8_t;

// Field and method identifiers are numbers the runtime hands out;
// JriNoId marks one not looked up (or not found).
using JRIFieldID = jint;
using JRIMethodID = jint;
constexpr jint JriNoId = -1;

// One entry of a native's argument stack, pointer-wide: entry 0 is the
// object, the method's arguments follow, one entry each. A native with a
// result writes it over entry 0 (a boolean as 0 or 1) and answers the
// entry after it; a void native answers the stack unchanged.
union JRIStackSlot {
  jint i;
  jref l;
};

// The argument-stack entry point the runtime calls for a native method.
using JRINativeStub = JRIStackSlot* (*)(JRIStackSlot* arguments, JRIEnv* env);

// One native for RegisterNatives: the method's name followed by its
// descriptor, "GotoFrame(I)V". A table ends with an entry of two nulls.
struct JRINativeInfo {
  const char* nameAndSignature;
  JRINativeStub stub;
};

// The runtime's function table. Slot numbers are ours: the layout is this
// table and nothing else, and JriSlot names each entry's place.
//
//  slot  operation           answers
//     0  FindClass           the class named "pkg/Name", or null
//     1  ThrowNew            - (raises an exception of that class)
//     2  NewGlobalRef        a reference that outlives the call
//     3  GetGlobalRef        the object a global reference holds
//     4  DisposeGlobalRef    -
//     5  GetFieldID          the field's identifier, or JriNoId
//     6  GetMethodID         the method's identifier, or JriNoId
//     7  CallMethod          an object method's object result
//     8  CallMethodInt       an object method's int result
//     9  NewStringUTF        a Java string of `length` UTF-8 bytes
//    10  RegisterNatives     - (binds a class's natives to stubs)
//    11  UnregisterNatives   -
struct JRIEnvInterface {
  jref (*FindClass)(JRIEnv* env, const char* name);
  void (*ThrowNew)(JRIEnv* env, jref exceptionClass, const char* message);
  JRIGlobalRef (*NewGlobalRef)(JRIEnv* env, jref object);
  jref (*GetGlobalRef)(JRIEnv* env, JRIGlobalRef global);
  void (*DisposeGlobalRef)(JRIEnv* env, JRIGlobalRef global);
  JRIFieldID (*GetFieldID)(JRIEnv* env, jref cls, const char* name, const char* signature);
  JRIMethodID (*GetMethodID)(JRIEnv* env, jref cls, const char* name, const char* signature);
  // The method's arguments follow the identifier: jint for "I", jref for
  // objects, as the descriptor lists them.
  jref (*CallMethod)(JRIEnv* env, jref object, JRIMethodID method, ...);
  jint (*CallMethodInt)(JRIEnv* env, jref object, JRIMethodID method, ...);
  jref (*NewStringUTF)(JRIEnv* env, const char* bytes, jint length);
  void (*RegisterNatives)(JRIEnv* env, jref cls, const JRINativeInfo* natives);
  void (*UnregisterNatives)(JRIEnv* env, jref cls);
};

enum JriSlot : int {
  JriSlotFindClass = 0,
  JriSlotThrowNew = 1,
  JriSlotNewGlobalRef = 2,
  JriSlotGetGlobalRef = 3,
  JriSlotDisposeGlobalRef = 4,
  JriSlotGetFieldID = 5,
  JriSlotGetMethodID = 6,
  JriSlotCallMethod = 7,
  JriSlotCallMethodInt = 8,
  JriSlotNewStringUTF = 9,
  JriSlotRegisterNatives = 10,
  JriSlotUnregisterNatives = 11,
  JriSlotCount = 12,
};

// What NPN_GetJavaEnv answers: the runtime's table comes first, so the
// environment is, in memory, a pointer to that table.
//
// A plug-in's Java object derives from the browser's netscape/plugin/Plugin,
// whose getPeer ()I answers the embed's instance (the NPP handle) as a
// number: its address, the low 32 bits of it where addresses are wider.
// The plug-in compares that number with its live instances' handles, never
// reading through it.
struct JRIEnv {
  const JRIEnvInterface* functions;
};

#define LMR_JRI_SLOT(name) \
  static_assert(offsetof(JRIEnvInterface, name) == JriSlot##name * sizeof(void*), #name " is out of its slot")
LMR_JRI_SLOT(FindClass);
LMR_JRI_SLOT(ThrowNew);
LMR_JRI_SLOT(NewGlobalRef);
LMR_JRI_SLOT(GetGlobalRef);
LMR_JRI_SLOT(DisposeGlobalRef);
LMR_JRI_SLOT(GetFieldID);
LMR_JRI_SLOT(GetMethodID);
LMR_JRI_SLOT(CallMethod);
LMR_JRI_SLOT(CallMethodInt);
LMR_JRI_SLOT(NewStringUTF);
LMR_JRI_SLOT(RegisterNatives);
LMR_JRI_SLOT(UnregisterNatives);
#undef LMR_JRI_SLOT
static_assert(sizeof(JRIEnvInterface) == JriSlotCount * sizeof(void*), "a JRI entry without a slot");
static_assert(offsetof(JRIEnv, functions) == 0, "the table pointer opens the environment");
static_assert(sizeof(jint) == 4 && sizeof(jbool) == 1, "JRI scalar sizes");
static_assert(sizeof(JRIStackSlot) == sizeof(void*), "argument stack entries are pointer-wide");

#if UINTPTR_MAX == 0xFFFFFFFFu
// The sizes 32-bit browsers and plug-ins share.
static_assert(sizeof(JRIStackSlot) == 4, "JRIStackSlot");
static_assert(sizeof(JRINativeInfo) == 8, "JRINativeInfo");
static_assert(sizeof(JRIEnvInterface) == 48, "JRIEnvInterface");
static_assert(sizeof(JRIEnv) == 4, "JRIEnv");
#endif
