// The plug-in's side of the browser's Java runtime interface: the Lumora
// class and the browser's plug-in base class found and their members'
// identifiers kept for the library's life, the natives registered, the
// class handed to the browser, and movie commands sent to the page through
// the Java object's LMCommand. Every entry runs on the browser's thread.
#pragma once

#include "player/host/jri/jri.h"
#include "player/host/npapi/np_tables.h"

// The glue exports, named by the runtime's convention for the class they
// serve. use_ finds the class and keeps its identifiers (once; later calls
// answer the kept class), unuse_ forgets them; register_ binds Lumora's ten
// natives and then uses the class; unregister_ unbinds them and forgets.
// Classes that are not found raise java/lang/ClassNotFoundException and
// answer none.
extern "C" {
jref use_Lumora(JRIEnv* env);
void unuse_Lumora(JRIEnv* env);
jref register_Lumora(JRIEnv* env);
void unregister_Lumora(JRIEnv* env);
jref use_netscape_plugin_Plugin(JRIEnv* env);
void unuse_netscape_plugin_Plugin(JRIEnv* env);
}

namespace lmr {

// Lumora's methods, in the order the identifiers are kept.
enum LumoraMethod : int {
  LumoraIsPlaying,
  LumoraPlay,
  LumoraStopPlay,
  LumoraTotalFrames,
  LumoraCurrentFrame,
  LumoraGotoFrame,
  LumoraRewind,
  LumoraBack,
  LumoraBorward,
  LumoraPercentLoaded,
  LumoraPan,
  LumoraZoom,
  LumoraSetZoomRect,
  LumoraCommand,
  LumoraConstructor,
  LumoraMethodCount,
};

// The browser's plug-in base class's methods, likewise.
enum PluginMethod : int {
  PluginGetPeer,
  PluginInit,
  PluginDestroy,
  PluginIsActive,
  PluginGetWindow,
  PluginConstructor,
  PluginMethodCount,
};

// A kept identifier; JriNoId while the class is not in use.
JRIMethodID lumoraMethod(LumoraMethod method);
JRIMethodID pluginMethod(PluginMethod method);

// The browser's Java environment; none without a browser table that has
// the entry, or when Java is off.
JRIEnv* browserJavaEnv();

// What the plug-in table's Java class entry gets: the registered Lumora
// class under a new global reference, or none (no Java, or the class not
// found even after writing it out). Registers once per library load.
JRIGlobalRef javaClassEntry();

// At shutdown: once Java was used and while the browser still gives an
// environment, the natives are unregistered and both classes forgotten.
void releaseJava();

// Calls the page's script function `function` with the command and target
// through the instance's Java object; dropped without Java, without the
// object, or before the class is in use.
void sendMovieCommand(NPP instance, const char* function, const char* command, const char* target);

}  // namespace lmr
