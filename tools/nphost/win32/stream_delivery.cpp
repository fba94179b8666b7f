#include "tools/nphost/win32/stream_delivery.h"

#include <windows.h>

#include <algorithm>
#include <list>

#include "tools/nphost/win32/instance_calls.h"

namespace lmr {
namespace {

// The timer's period: also how soon a plug-in that answered
// NPP_WriteReady with 0 is asked again.
constexpr UINT TickMillis = 10;
// How long one tick may spend writing, so that an unpaced stream into a
// plug-in that redraws on every block still leaves the loop its messages.
constexpr DWORD SliceMillis = 50;
// A stream whose plug-in takes nothing for this long is broken off.
constexpr DWORD StallMillis = 10000;

struct OpenStream {
  int id = 0;
  HostInstance* hosted = nullptr;
  NPStream record{};
  std::string url;
  std::string path;
  std::string data;
  std::size_t offset = 0;
  uint16 type = NP_NORMAL;
  DWORD start = 0;
  DWORD refusedSince = 0;
  bool refused = false;
  bool open = true;
  bool whole = false;
};

struct Delivery {
  HostOptions options;
  std::list<OpenStream> streams;  // stable addresses: plug-ins keep NPStream pointers
  int lastId = 0;
  UINT_PTR timer = 0;
  bool delivering = false;
};

Delivery& delivery() {
  static Delivery state;
  return state;
}

OpenStream* findStream(int id) {
  for (OpenStream& stream : delivery().streams) {
    if (stream.id == id) return &stream;
  }
  return nullptr;
}

void endStream(OpenStream& stream, NPReason reason) {
  NPPluginFuncs& table = *stream.hosted->table;
  const std::string name = instanceName(&stream.hosted->npp);
  if (reason == NPRES_DONE && (stream.type == NP_ASFILE || stream.type == NP_ASFILEONLY)) {
    if (table.asfile != nullptr) table.asfile(&stream.hosted->npp, &stream.record, stream.path.c_str());
    logCall(callLine("NPP_StreamAsFile", {name, quoted(stream.url), quoted(stream.path)}));
  }
  stream.open = false;
  stream.whole = reason == NPRES_DONE;
  NPError result = table.destroystream(&stream.hosted->npp, &stream.record, reason);
  logCall(callLine("NPP_DestroyStream", {name, quoted(stream.url), std::to_string(reason)},
                   std::to_string(result)));
}

// A refusal (WriteReady 0, or a block written with 0) is tried again on
// the next tick; refusals for StallMillis break the stream off.
bool refusedTooLong(OpenStream& stream, DWORD now) {
  if (!stream.refused) {
    stream.refused = true;
    stream.refusedSince = now;
    return false;
  }
  return now - stream.refusedSince > StallMillis;
}

// Bytes the pacing allows now: all that remains when unpaced; otherwise
// what --rate allows by now, and nothing while that is less than a tenth
// of a second's worth (or the rest of the file), so a slow rate gives
// blocks of a useful size rather than a byte every tick.
std::size_t budget(const OpenStream& stream, DWORD now) {
  const std::size_t remaining = stream.data.size() - stream.offset;
  const HostOptions& options = delivery().options;
  if (options.rate <= 0) return remaining;
  const unsigned long long allowed =
      static_cast<unsigned long long>(now - stream.start) * static_cast<unsigned>(options.rate) /
      1000;
  if (allowed <= stream.offset) return 0;
  const std::size_t ahead =
      static_cast<std::size_t>(std::min<unsigned long long>(allowed - stream.offset, remaining));
  const std::size_t tenth = std::max<std::size_t>(1, static_cast<std::size_t>(options.rate) / 10);
  const std::size_t smallest =
      std::min({remaining, static_cast<std::size_t>(options.chunk), tenth});
  return ahead >= smallest ? ahead : 0;
}

void deliver(OpenStream& stream, DWORD sliceEnd) {
  NPPluginFuncs& table = *stream.hosted->table;
  const std::string name = instanceName(&stream.hosted->npp);
  while (stream.open && stream.type != NP_ASFILEONLY && stream.offset < stream.data.size()) {
    const DWORD now = GetTickCount();
    if (static_cast<LONG>(now - sliceEnd) > 0) return;
    const std::size_t allowed = budget(stream, now);
    if (allowed == 0) return;
    int32 ready = table.writeready(&stream.hosted->npp, &stream.record);
    logCall(callLine("NPP_WriteReady", {name, quoted(stream.url)}, std::to_string(ready)));
    if (ready <= 0) {
      if (refusedTooLong(stream, now)) endStream(stream, NPRES_NETWORK_ERR);
      return;
    }
    const std::size_t length = std::min({allowed, static_cast<std::size_t>(ready),
                                         static_cast<std::size_t>(delivery().options.chunk)});
    // The block is valid only during the call: hand the plug-in a copy.
    std::string block = stream.data.substr(stream.offset, length);
    const auto length32 = static_cast<int32>(length);
    int32 written = table.write(&stream.hosted->npp, &stream.record,
                                static_cast<int32>(stream.offset), length32, &block[0]);
    logCall(callLine("NPP_Write", {name, quoted(stream.url), std::to_string(stream.offset),
                                   std::to_string(length)},
                     std::to_string(written)));
    if (written < 0) {
      endStream(stream, NPRES_NETWORK_ERR);
      return;
    }
    if (written == 0) {
      if (refusedTooLong(stream, now)) endStream(stream, NPRES_NETWORK_ERR);
      return;
    }
    stream.refused = false;
    stream.offset += static_cast<std::size_t>(std::min(written, length32));
  }
  if (stream.open) endStream(stream, NPRES_DONE);
}

void stopTimerWhenIdle() {
  Delivery& state = delivery();
  for (const OpenStream& stream : state.streams) {
    if (stream.open) return;
  }
  if (state.timer != 0) KillTimer(nullptr, state.timer);
  state.timer = 0;
}

// A plug-in that runs a message loop inside one of our calls (a menu, a
// polling loop) lets this timer fire again: those ticks deliver nothing.
void CALLBACK onTick(HWND, UINT, UINT_PTR, DWORD) {
  Delivery& state = delivery();
  if (state.delivering) return;
  state.delivering = true;
  const DWORD sliceEnd = GetTickCount() + SliceMillis;
  for (OpenStream& stream : state.streams) {
    if (stream.open) deliver(stream, sliceEnd);
  }
  state.delivering = false;
  stopTimerWhenIdle();
}

}  // namespace

void setStreamOptions(const HostOptions& options) { delivery().options = options; }

int openStream(HostInstance& hosted, const std::string& url, const std::string& path,
               std::string data) {
  Delivery& state = delivery();
  state.streams.emplace_back();
  OpenStream& stream = state.streams.back();
  stream.id = ++state.lastId;
  stream.hosted = &hosted;
  stream.url = url;
  stream.path = path;
  stream.data = std::move(data);
  stream.record.ndata = &hosted;
  stream.record.url = stream.url.c_str();
  stream.record.end = static_cast<uint32>(stream.data.size());
  NPError result =
      hosted.table->newstream(&hosted.npp, &hosted.mimeType[0], &stream.record, 0, &stream.type);
  logCall(callLine("NPP_NewStream", {instanceName(&hosted.npp), quoted(url)},
                   std::to_string(result)));
  if (result != NPERR_NO_ERROR) {
    stream.open = false;
    return 0;
  }
  stream.start = GetTickCount();
  if (state.timer == 0) state.timer = SetTimer(nullptr, 0, TickMillis, onTick);
  return stream.id;
}

bool streamOpen(int id) {
  const OpenStream* stream = findStream(id);
  return stream != nullptr && stream->open;
}

std::size_t streamDelivered(int id) {
  const OpenStream* stream = findStream(id);
  return stream != nullptr ? stream->offset : 0;
}

bool streamWhole(int id) {
  const OpenStream* stream = findStream(id);
  return stream != nullptr && stream->whole;
}

void breakStreams(HostInstance& hosted, NPReason reason) {
  for (OpenStream& stream : delivery().streams) {
    if (stream.open && stream.hosted == &hosted) endStream(stream, reason);
  }
  stopTimerWhenIdle();
}

void dropStreams(HostInstance& hosted) {
  for (OpenStream& stream : delivery().streams) {
    if (stream.hosted == &hosted) stream.open = false;
  }
  stopTimerWhenIdle();
}

void closeAllStreams() {
  Delivery& state = delivery();
  for (OpenStream& stream : state.streams) {
    if (stream.open) endStream(stream, NPRES_USER_BREAK);
  }
  stopTimerWhenIdle();
  state.streams.clear();
}

}  // namespace lmr
