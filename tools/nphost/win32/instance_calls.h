// The browser's calls into one hosted instance, each logged: shared by the
// page's load and teardown and by script commands.
#pragma once

#include <string>

#include "tools/nphost/host_options.h"
#include "tools/nphost/win32/browser.h"

namespace lmr {

void logCall(const std::string& line);

// Dispatches every queued message of this thread.
void pumpMessages();

// How many left-button presses and releases the browser thread has taken
// from its queue, by our loop or by a plug-in's own (a button held in a
// movie is followed by the plug-in's loop, which removes the messages
// itself): injected input has arrived once they are counted.
struct LeftButtonMessages {
  unsigned long presses = 0;
  unsigned long releases = 0;
};
LeftButtonMessages leftButtonMessages();

// NPP_SetWindow with the instance's record as it stands.
void setInstanceWindow(HostInstance& hosted);

// Breaks off the instance's open streams, calls NPP_Destroy, then the
// instance's window goes.
void destroyInstance(HostInstance& hosted);

// NPP_Destroy once more for an instance already destroyed (or never
// created), its record as the plug-in left it: a browser destroying twice.
void destroyAgain(HostInstance& hosted);

// NPP_New again for an embed destroyed before, as a page's script puts it
// back: its attributes, a new window at its place and its src streamed
// from the start. False when it cannot be (it lives, its plug-in is shut
// down, its file is gone).
bool createAgain(HostInstance& hosted);
// Logs the process's GDI and USER objects (GuiObjects now ...) and its
// private bytes (Memory private N).
void logProcessUse();
// A browser call of the instance after which the page's script may have
// run, as the call returns: when a script armed this call (destroyin), the
// script removes the embed now, inside the plug-in's call.
void scriptMayHaveRun(HostInstance& hosted, ScriptingCall call);

// NP_Shutdown while the plug-in's instances may live: their streams are
// dropped and nothing calls into the plug-in again. Their windows stay
// until the page goes, and the library is unloaded after them.
void shutdownPlugin(HostedPlugin& plugin);

}  // namespace lmr
