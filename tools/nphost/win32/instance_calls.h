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

// NPP_SetWindow with the instance's record as it stands.
void setInstanceWindow(HostInstance& hosted);

// Breaks off the instance's open streams, calls NPP_Destroy, then the
// instance's window goes.
void destroyInstance(HostInstance& hosted);

}  // namespace lmr
