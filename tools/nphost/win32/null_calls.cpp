/*
 * Calls a plug-in's NPP entries with a null instance and logs each call with "null" as its first
 * argument. callWithNullInstance first asks served whether the plug-in's table holds the entry.
 * callOne then builds the entry's other arguments from the hosted embed: its MIME type,
 * attributes, window record, stray stream and URL. It logs the entry's answer through logNull.
 * Print goes through printNull, which opens a small bitmap canvas around the call and closes it
 * afterwards.
 */
#include "tools/nphost/win32/null_calls.h"

#include <string>
#include <vector>

#include "tools/nphost/win32/instance_calls.h"
#include "tools/nphost/win32/screen_capture.h"

namespace lmr {
namespace {

// The size of the print record's bitmap.
constexpr int PrintSide = 32;

// The arguments are taken by value so that "null" can be put in front of them. An empty result
// means the entry returns nothing, and the line is then written without a result.
void logNull(PluginEntry entry, std::vector<std::string> arguments, const std::string& result) {
  arguments.insert(arguments.begin(), "null");
  logCall(result.empty() ? callLine(pluginEntryName(entry), arguments)
                         : callLine(pluginEntryName(entry), arguments, result));
}

// True when the plug-in's table holds a function for the entry. All counts as served, so the
// caller can treat it apart.
bool served(const NPPluginFuncs& table, PluginEntry entry) {
  switch (entry) {
    case PluginEntry::New:
      return table.newp != nullptr;
    case PluginEntry::Destroy:
      return table.destroy != nullptr;
    case PluginEntry::SetWindow:
      return table.setwindow != nullptr;
    case PluginEntry::NewStream:
      return table.newstream != nullptr;
    case PluginEntry::WriteReady:
      return table.writeready != nullptr;
    case PluginEntry::Write:
      return table.write != nullptr;
    case PluginEntry::DestroyStream:
      return table.destroystream != nullptr;
    case PluginEntry::StreamAsFile:
      return table.asfile != nullptr;
    case PluginEntry::Print:
      return table.print != nullptr;
    case PluginEntry::UrlNotify:
      return table.urlnotify != nullptr;
    case PluginEntry::GetValue:
      return table.getvalue != nullptr;
    case PluginEntry::SetValue:
      return table.setvalue != nullptr;
    case PluginEntry::All:
      return true;
  }
  // Reached only for a value outside the listed entries.
  return false;
}

// NPP_Print in embed mode on a small bitmap, as the print command does.
void printNull(HostInstance& hosted) {
  DibCanvas canvas;
  // When the bitmap cannot be made, the entry is not called and nothing is logged.
  if (!openCanvas(canvas, PrintSide, PrintSide)) return;
  NPPrint record{};
  record.mode = NP_EMBED;
  NPWindow& window = record.print.embedPrint.window;
  // The plug-in draws into the memory DC's bitmap, which closeCanvas then discards; only the call
  // and its log line matter.
  window.window = canvas.dc;
  window.width = PrintSide;
  window.height = PrintSide;
  window.type = NPWindowTypeDrawable;
  hosted.table->print(nullptr, &record);
  closeCanvas(canvas);
  logNull(PluginEntry::Print,
          {std::to_string(NP_EMBED), std::to_string(PrintSide), std::to_string(PrintSide)}, "");
}

// Table pointers are called here without a null check, so only entries that served reports present
// may be passed in.
void callOne(HostInstance& hosted, PluginEntry entry) {
  NPPluginFuncs& table = *hosted.table;
  NPStream* stream = &hosted.strayStream;
  const std::string url = quoted(hosted.strayUrl);
  const auto code = [](long long value) { return std::to_string(value); };
  switch (entry) {
    case PluginEntry::New: {
      std::vector<char*> names;
      std::vector<char*> values;
      std::vector<std::string> arguments{quoted(hosted.mimeType), code(NP_EMBED)};
      for (EmbedAttribute& attribute : hosted.embed.attributes) {
        // These pointers point into the embed's own attribute strings, so they stay valid only
        // while hosted.embed.attributes is left unchanged during the call.
        names.push_back(&attribute.name[0]);
        values.push_back(&attribute.value[0]);
        arguments.push_back(quoted(attribute.name) + "=" + quoted(attribute.value));
      }
      // The attribute count is narrowed to int16 for the entry's argc.
      const NPError result =
          table.newp(&hosted.mimeType[0], nullptr, NP_EMBED, static_cast<int16>(names.size()), names.data(),
                     values.data(), nullptr);
      logNull(entry, arguments, code(result));
      return;
    }
    case PluginEntry::Destroy: {
      // Any saved data the plug-in hands back is not looked at.
      NPSavedData* saved = nullptr;
      logNull(entry, {}, code(table.destroy(nullptr, &saved)));
      return;
    }
    case PluginEntry::SetWindow: {
      const NPWindow& w = hosted.npWindow;
      const NPError result = table.setwindow(nullptr, &hosted.npWindow);
      logNull(entry, {code(w.x), code(w.y), code(w.width), code(w.height)}, code(result));
      return;
    }
    case PluginEntry::NewStream: {
      // type is an in-out argument; the stream type the plug-in picks is neither used nor logged.
      uint16 type = NP_NORMAL;
      logNull(entry, {url}, code(table.newstream(nullptr, &hosted.mimeType[0], stream, 0, &type)));
      return;
    }
    case PluginEntry::WriteReady:
      logNull(entry, {url}, code(table.writeready(nullptr, stream)));
      return;
    case PluginEntry::Write: {
      // A 4-byte block at offset 0, matching the "0" and "4" written to the log.
      char block[4] = {'L', 'M', 'V', 0};
      logNull(entry, {url, "0", "4"}, code(table.write(nullptr, stream, 0, 4, block)));
      return;
    }
    case PluginEntry::DestroyStream:
      logNull(entry, {url, code(NPRES_DONE)}, code(table.destroystream(nullptr, stream, NPRES_DONE)));
      return;
    case PluginEntry::StreamAsFile:
      // StreamAsFile and UrlNotify return nothing, hence the empty result.
      table.asfile(nullptr, stream, hosted.strayUrl.c_str());
      logNull(entry, {url, url}, "");
      return;
    case PluginEntry::Print:
      printNull(hosted);
      return;
    case PluginEntry::UrlNotify:
      table.urlnotify(nullptr, hosted.strayUrl.c_str(), NPRES_DONE, nullptr);
      logNull(entry, {url, code(NPRES_DONE)}, "");
      return;
    case PluginEntry::GetValue: {
      void* value = nullptr;
      logNull(entry, {code(NPPVpluginNameString)},
              code(table.getvalue(nullptr, NPPVpluginNameString, &value)));
      return;
    }
    case PluginEntry::SetValue: {
      NPBool value = 0;
      logNull(entry, {code(NPNVjavascriptEnabledBool)},
              code(table.setvalue(nullptr, NPNVjavascriptEnabledBool, &value)));
      return;
    }
    // All is expanded by callWithNullInstance, so here it does nothing.
    case PluginEntry::All:
      return;
  }
}

}  // namespace

// A named entry the table lacks fails with a message. All calls each served entry, silently skips
// the rest and always returns true.
bool callWithNullInstance(HostInstance& hosted, PluginEntry entry, std::string& error) {
  if (entry != PluginEntry::All) {
    if (!served(*hosted.table, entry)) {
      error = std::string("the plug-in has no ") + pluginEntryName(entry) + " entry";
      return false;
    }
    callOne(hosted, entry);
    return true;
  }
  // Walks every integer below All, cast back to an entry, so the calls follow the order of the
  // enum's values.
  for (int e = 0; e < static_cast<int>(PluginEntry::All); ++e) {
    const auto each = static_cast<PluginEntry>(e);
    if (served(*hosted.table, each)) callOne(hosted, each);
  }
  return true;
}

}  // namespace lmr
