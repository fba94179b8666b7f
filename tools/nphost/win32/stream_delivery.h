// Streams delivered from the message loop, as a browser's network does:
// a thread timer hands each open stream its next blocks while the page and
// its script run, so plug-ins paint and take input while data arrives.
#pragma once

#include <string>

#include "tools/nphost/host_options.h"
#include "tools/nphost/win32/browser.h"

namespace lmr {

// Block size and pacing for every stream opened from now on.
void setStreamOptions(const HostOptions& options);

// NPP_NewStream for data named url (path: the local file behind it, for
// NPP_StreamAsFile); the blocks follow from the message loop. Answers the
// stream's id, or 0 when the plug-in refused it (and the stream is over).
int openStream(HostInstance& hosted, const std::string& url, const std::string& path,
               std::string data);

// Whether the stream with that id still has calls to make.
bool streamOpen(int id);

// The stream's bytes the plug-in consumed so far, and whether it ended
// with all of them (NPRES_DONE).
std::size_t streamDelivered(int id);
bool streamWhole(int id);

// NPP_DestroyStream with the reason for every open stream of the instance:
// what a browser does before it destroys an instance mid-stream.
void breakStreams(HostInstance& hosted, NPReason reason);

// Ends the instance's open streams without a call: its plug-in is shut
// down.
void dropStreams(HostInstance& hosted);

// Ends every stream and forgets them all (at the end of a page).
void closeAllStreams();

}  // namespace lmr
