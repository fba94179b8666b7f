// Lumora's ten native methods. The runtime calls a stub with the method's
// argument stack (entry 0 the object, the arguments after it); the stub
// calls the native_ function, which finds the object's player through
// getPeer and does what the page asked. An object whose instance is gone,
// or that names none, gets false or 0 and changes nothing.
#pragma once

#include "player/host/jri/jri.h"

extern "C" {
JRIStackSlot* Java_Lumora_IsPlaying_stub(JRIStackSlot* arguments, JRIEnv* env);
JRIStackSlot* Java_Lumora_Play_stub(JRIStackSlot* arguments, JRIEnv* env);
JRIStackSlot* Java_Lumora_StopPlay_stub(JRIStackSlot* arguments, JRIEnv* env);
JRIStackSlot* Java_Lumora_TotalFrames_stub(JRIStackSlot* arguments, JRIEnv* env);
JRIStackSlot* Java_Lumora_CurrentFrame_stub(JRIStackSlot* arguments, JRIEnv* env);
JRIStackSlot* Java_Lumora_GotoFrame_stub(JRIStackSlot* arguments, JRIEnv* env);
JRIStackSlot* Java_Lumora_PercentLoaded_stub(JRIStackSlot* arguments, JRIEnv* env);
JRIStackSlot* Java_Lumora_Pan_stub(JRIStackSlot* arguments, JRIEnv* env);
JRIStackSlot* Java_Lumora_Zoom_stub(JRIStackSlot* arguments, JRIEnv* env);
JRIStackSlot* Java_Lumora_SetZoomRect_stub(JRIStackSlot* arguments, JRIEnv* env);

jbool native_Lumora_IsPlaying(JRIEnv* env, jref self);
void native_Lumora_Play(JRIEnv* env, jref self);
void native_Lumora_StopPlay(JRIEnv* env, jref self);
jint native_Lumora_TotalFrames(JRIEnv* env, jref self);
jint native_Lumora_CurrentFrame(JRIEnv* env, jref self);
void native_Lumora_GotoFrame(JRIEnv* env, jref self, jint frame);
jint native_Lumora_PercentLoaded(JRIEnv* env, jref self);
void native_Lumora_Pan(JRIEnv* env, jref self, jint x, jint y, jint mode);
void native_Lumora_Zoom(JRIEnv* env, jref self, jint percent);
void native_Lumora_SetZoomRect(JRIEnv* env, jref self, jint left, jint top, jint right, jint bottom);
}
