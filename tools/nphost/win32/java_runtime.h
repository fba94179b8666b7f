// nphost's small Java runtime: what a browser's Java offers plug-ins
// through the runtime interface (player/host/jri/jri.h), written from those
// calls alone. Classes come from class files in the plug-ins' folder
// ("Name.class"; only their headers are read) or are the browser's own
// (netscape/plugin/Plugin, java/lang/ClassNotFoundException). A plug-in
// registers its natives and names its class in its table; every embed of
// that plug-in then gets a Java object of the class, its peer, which the
// page's script calls (js). Byte code is never run: natives go to the
// plug-in through their stubs, and the few Java bodies a plug-in's class
// has (Rewind, Back, Borward, LMCommand) are written here as the class has
// them. Every call is logged (call_log.h). One runtime per process, used
// from the browser's thread only.
#pragma once

#include <string>
#include <vector>

#include "player/host/jri/jri.h"
#include "player/host/npapi/np_types.h"
#include "tools/nphost/host_options.h"

namespace lmr {

// Starts the session's Java: classes are looked for in `classFolder`.
void startJava(JavaMode mode, const std::string& classFolder);

// What NPN_GetJavaEnv answers: none while Java is off.
JRIEnv* javaEnvironment();

// The peer of an embed: an object of the class `pluginClass` names (a
// global reference this runtime handed out, as a plug-in table holds it),
// whose getPeer answers `instance`. None when the reference names no class
// derived from netscape/plugin/Plugin.
jref makePeer(JRIGlobalRef pluginClass, NPP instance, int embed);

// The page's script calls the public method `method` of embed `embed`'s
// peer with whole-number arguments; the call and its result are logged.
// A call that cannot be made (no peer, no such method, a native not
// registered) is logged with what stopped it.
void callFromScript(jref peer, int embed, const std::string& method, const std::vector<int>& arguments);

}  // namespace lmr
