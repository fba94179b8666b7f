// What only the 32-bit plug-ins, NPLMR32.dll and NPTMB32.dll, can show:
// their stdcall exports answer to their plain names, their version blocks
// read back, their table entries are called with the C convention 32-bit
// browsers use, and the interface's records have the sizes 32-bit browsers
// were built with.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "player/host/npapi/np_tables.h"

namespace lmr {
namespace {

using NP_GetEntryPointsFunc = NPError(WINAPI*)(NPPluginFuncs*);
using NP_InitializeFunc = NPError(WINAPI*)(NPNetscapeFuncs*);
using NP_ShutdownFunc = NPError(WINAPI*)();

std::string pluginPath(const char* name) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of("\\/") + 1) + name;
}

// The three exports, looked up by plain name only.
struct PluginExports {
  HMODULE module = nullptr;
  NP_GetEntryPointsFunc getEntryPoints = nullptr;
  NP_InitializeFunc initialize = nullptr;
  NP_ShutdownFunc shutdown = nullptr;
};

template <typename Func>
Func exported(HMODULE module, const char* name) {
  return reinterpret_cast<Func>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void loadPlugin(const char* name, PluginExports& plugin) {
  plugin.module = LoadLibraryA(pluginPath(name).c_str());
  ASSERT_NE(plugin.module, nullptr) << name;
  plugin.getEntryPoints = exported<NP_GetEntryPointsFunc>(plugin.module, "NP_GetEntryPoints");
  plugin.initialize = exported<NP_InitializeFunc>(plugin.module, "NP_Initialize");
  plugin.shutdown = exported<NP_ShutdownFunc>(plugin.module, "NP_Shutdown");
  ASSERT_NE(plugin.getEntryPoints, nullptr) << name;
  ASSERT_NE(plugin.initialize, nullptr) << name;
  ASSERT_NE(plugin.shutdown, nullptr) << name;
  EXPECT_EQ(GetProcAddress(plugin.module, "NP_GetEntryPoints@4"), nullptr) << name;
}

struct NpLayout {
  const char* name;
  size_t size;
  size_t expected;
};

TEST(Win32Plugin, InterfaceRecordsHaveTheir32BitLayout) {
  const NpLayout layouts[] = {
      {"NPP_t", sizeof(NPP_t), 8},
      {"NPStream", sizeof(NPStream), 24},
      {"NPWindow", sizeof(NPWindow), 32},
      {"NPWindow.clipRect", offsetof(NPWindow, clipRect), 20},
      {"NPWindow.type", offsetof(NPWindow, type), 28},
      {"NPPrint", sizeof(NPPrint), 40},
      {"NPPrint.print", offsetof(NPPrint, print), 4},
      {"NPPluginFuncs", sizeof(NPPluginFuncs), 60},
      {"NPPluginFuncs.urlnotify", offsetof(NPPluginFuncs, urlnotify), 44},
      {"NPPluginFuncs.javaClass", offsetof(NPPluginFuncs, javaClass), 48},
      {"NPNetscapeFuncs", sizeof(NPNetscapeFuncs), 88},
      {"NPNetscapeFuncs.getJavaEnv", offsetof(NPNetscapeFuncs, getJavaEnv), 52},
      {"NPNetscapeFuncs.forceredraw", offsetof(NPNetscapeFuncs, forceredraw), 84},
  };
  for (const NpLayout& l : layouts) EXPECT_EQ(l.size, l.expected) << l.name;
}

// The keys a browser reads to find the plug-in of a type; the full blocks
// are checked on the x86_64 twin.
TEST(Win32Plugin, VersionBlocksReadBack) {
  const struct {
    const char* plugin;
    const char* key;
    const char* value;
  } strings[] = {
      {"NPLMR32.dll", "MIMEType", "application/lumora"},
      {"NPLMR32.dll", "FileExtents", "lmr"},
      {"NPLMR32.dll", "FileOpenName", "Glintreel (*.lmr)"},
      {"NPLMR32.dll", "OriginalFilename", "NPLMR32.DLL"},
      {"NPTMB32.dll", "MIMEType", "application/x-tamble"},
      {"NPTMB32.dll", "FileExtents", "tmx"},
      {"NPTMB32.dll", "FileOpenName", "Tamble Applet (*.tmx)"},
      {"NPTMB32.dll", "OriginalFilename", "NPTMB32.DLL"},
  };
  for (const auto& s : strings) {
    SCOPED_TRACE(std::string(s.plugin) + " " + s.key);
    const std::string path = pluginPath(s.plugin);
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u) << path;
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
    std::string query = std::string("\\StringFileInfo\\040904E4\\") + s.key;
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), query.c_str(), &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), s.value);
  }
}

// A stdcall export called through the wrong convention, or a table entry
// through the wrong one, leaves the stack pointer off; these calls run the
// whole exchange and one instance's life in the 32-bit image.
TEST(Win32Plugin, ExportsByPlainNameRunTheTableExchange) {
  PluginExports exports;
  ASSERT_NO_FATAL_FAILURE(loadPlugin("NPLMR32.dll", exports));
  // The script bridge's glue is looked up by name too.
  for (const char* name : {"register_Lumora", "use_netscape_plugin_Plugin", "Java_Lumora_SetZoomRect_stub",
                           "native_Lumora_GotoFrame"}) {
    EXPECT_NE(GetProcAddress(exports.module, name), nullptr) << name;
  }
  NPPluginFuncs plugin{};
  plugin.size = sizeof plugin;
  NPNetscapeFuncs browser{};
  browser.size = sizeof browser;
  browser.version = 9;
  ASSERT_EQ(exports.getEntryPoints(&plugin), NPERR_NO_ERROR);
  ASSERT_EQ(exports.initialize(&browser), NPERR_NO_ERROR);
  EXPECT_EQ(plugin.version, 9);
  ASSERT_NE(plugin.newp, nullptr);
  EXPECT_NE(plugin.urlnotify, nullptr);

  NPP_t instance{};
  char type[] = "application/lumora";
  EXPECT_EQ(plugin.newp(type, &instance, NP_EMBED, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
  NPStream stream{};
  uint16 streamType = 0;
  EXPECT_EQ(plugin.newstream(&instance, type, &stream, 0, &streamType), NPERR_NO_ERROR);
  char data[4] = {'L', 'M', 'V', 5};
  EXPECT_EQ(plugin.write(&instance, &stream, 0, 4, data), 4);
  EXPECT_EQ(plugin.destroystream(&instance, &stream, NPRES_DONE), NPERR_NO_ERROR);
  EXPECT_EQ(plugin.destroy(&instance, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(exports.shutdown(), NPERR_NO_ERROR);
  FreeLibrary(exports.module);
}

// The applet plug-in: short tables refused, then one instance whose record
// comes from the browser's allocator, a stream saved as a file, and back.
void* appletAlloc(uint32 size) { return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size); }
void appletFree(void* block) { HeapFree(GetProcessHeap(), 0, block); }

TEST(Win32Plugin, AppletPluginRunsItsTableExchange) {
  PluginExports exports;
  ASSERT_NO_FATAL_FAILURE(loadPlugin("NPTMB32.dll", exports));
  NPPluginFuncs plugin{};
  plugin.size = 40;
  EXPECT_EQ(exports.getEntryPoints(&plugin), NPERR_INVALID_FUNCTABLE_ERROR);
  plugin.size = sizeof plugin;
  ASSERT_EQ(exports.getEntryPoints(&plugin), NPERR_NO_ERROR);
  EXPECT_EQ(plugin.version, 6);
  NPNetscapeFuncs browser{};
  browser.size = 48;
  browser.version = 9;
  EXPECT_EQ(exports.initialize(&browser), NPERR_INVALID_FUNCTABLE_ERROR);
  browser.size = sizeof browser;
  browser.memalloc = appletAlloc;
  browser.memfree = appletFree;
  ASSERT_EQ(exports.initialize(&browser), NPERR_NO_ERROR);

  NPP_t instance{};
  char type[] = "application/x-tamble";
  ASSERT_EQ(plugin.newp(type, &instance, NP_EMBED, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);
  EXPECT_NE(instance.pdata, nullptr);
  NPStream stream{};
  uint16 streamType = 0;
  EXPECT_EQ(plugin.newstream(&instance, type, &stream, 0, &streamType), NPERR_NO_ERROR);
  EXPECT_EQ(streamType, NP_ASFILE);
  EXPECT_EQ(plugin.writeready(&instance, &stream), 0x0FFFFFFF);
  EXPECT_EQ(plugin.destroystream(&instance, &stream, NPRES_DONE), NPERR_NO_ERROR);
  EXPECT_EQ(plugin.destroy(&instance, nullptr), NPERR_NO_ERROR);
  EXPECT_EQ(exports.shutdown(), NPERR_NO_ERROR);
  FreeLibrary(exports.module);
}

}  // namespace
}  // namespace lmr
