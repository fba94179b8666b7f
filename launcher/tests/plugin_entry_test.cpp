// NPTMB32's exports, version block, icon and table checks, read the way
// browsers read them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "launcher/tests/applet_browser.h"
#include "player/host/npapi/np_tables.h"

namespace tmb {
namespace {

using GetEntryPointsFunc = NPError(WINAPI*)(NPPluginFuncs*);
using InitializeFunc = NPError(WINAPI*)(NPNetscapeFuncs*);
using ShutdownFunc = NPError(WINAPI*)();

std::string dllPath() {
  return test::programFolder() + "NPTMB32.dll";
}

template <typename Func>
Func exported(HMODULE module, const char* name) {
  return reinterpret_cast<Func>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct LoadedDll {
  HMODULE module = LoadLibraryA(dllPath().c_str());
  ~LoadedDll() {
    if (module != nullptr) FreeLibrary(module);
  }
};

TEST(AppletExports, EntryPointsResolveByPlainNameOnly) {
  LoadedDll dll;
  ASSERT_NE(dll.module, nullptr) << "NPTMB32.dll beside the test program";
  for (const char* name : {"NP_GetEntryPoints", "NP_Initialize", "NP_Shutdown"}) {
    EXPECT_NE(GetProcAddress(dll.module, name), nullptr) << name;
  }
  for (const char* name : {"NP_GetEntryPoints@4", "_NP_Initialize@4", "NP_Shutdown@0"}) {
    EXPECT_EQ(GetProcAddress(dll.module, name), nullptr) << name;
  }
}

std::vector<unsigned char> versionBlock() {
  const std::string path = dllPath();
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  std::vector<unsigned char> block(size);
  if (size == 0 || !GetFileVersionInfoA(path.c_str(), 0, size, block.data())) block.clear();
  return block;
}

TEST(AppletVersionBlock, StringTableRegistersTheAppletType) {
  std::vector<unsigned char> block = versionBlock();
  ASSERT_FALSE(block.empty());
  struct Entry {
    const char* key;
    const char* value;
  };
  const Entry entries[] = {
      {"MIMEType", "application/x-tamble"},
      {"FileExtents", "tmx"},
      {"FileOpenName", "Tamble Applet (*.tmx)"},
      {"FileDescription", "NPTMB32.dll "},
      {"InternalName", "NPTMB32"},
      {"OriginalFilename", "NPTMB32.DLL"},
      {"ProductName", "NPTMB32 Dynamic Link Library"},
      {"CompanyName", "Orvane, Inc."},
      {"FileVersion", "1, 0, 0, 1"},
      {"ProductVersion", "1, 5, 0, 1"},
  };
  for (const Entry& e : entries) {
    const std::string query = std::string("\\StringFileInfo\\040904E4\\") + e.key;
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), query.c_str(), &value, &length)) << query;
    EXPECT_STREQ(static_cast<const char*>(value), e.value) << query;
  }
  void* notice = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\LegalCopyright", &notice, &length));
  EXPECT_NE(std::strstr(static_cast<const char*>(notice), "Orvane"), nullptr);
}

TEST(AppletVersionBlock, FixedPartMarksA32BitDebugLibrary) {
  std::vector<unsigned char> block = versionBlock();
  ASSERT_FALSE(block.empty());
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010005u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, static_cast<DWORD>(VS_FF_DEBUG));
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_GE(length, 4u);
  EXPECT_EQ(static_cast<const WORD*>(value)[0], 0x0409);
  EXPECT_EQ(static_cast<const WORD*>(value)[1], 1252);
}

// The icon group 130 holds one 32 x 32 picture in 16 colours.
TEST(AppletIcon, Resource130Is32By32In16Colours) {
  HMODULE module = LoadLibraryExA(dllPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(130), MAKEINTRESOURCEA(14));  // RT_GROUP_ICON
  ASSERT_NE(group, nullptr);
  const auto* directory = static_cast<const unsigned char*>(LockResource(LoadResource(module, group)));
  ASSERT_NE(directory, nullptr);
  // Header: reserved, type 1, count; then 14-byte entries.
  EXPECT_EQ(directory[4], 1);
  EXPECT_EQ(directory[6], 32);  // width
  EXPECT_EQ(directory[7], 32);  // height
  EXPECT_EQ(directory[8], 16);  // colours
  EXPECT_EQ(directory[12], 4);  // bits per pixel
  FreeLibrary(module);
}

struct Exchange {
  LoadedDll dll;
  GetEntryPointsFunc getEntryPoints = exported<GetEntryPointsFunc>(dll.module, "NP_GetEntryPoints");
  InitializeFunc initialize = exported<InitializeFunc>(dll.module, "NP_Initialize");
  ShutdownFunc shutdown = exported<ShutdownFunc>(dll.module, "NP_Shutdown");
};

TEST(AppletEntryPoints, PluginTableNeedsItsEventEntry) {
  Exchange exchange;
  ASSERT_NE(exchange.getEntryPoints, nullptr);
  EXPECT_EQ(exchange.getEntryPoints(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);

  // One byte short of the event entry: refused, nothing written.
  NPPluginFuncs shortTable;
  std::memset(&shortTable, 0xAB, sizeof shortTable);
  shortTable.size = static_cast<uint16>(NPPluginFuncsSizeThroughEvent - 1);
  EXPECT_EQ(exchange.getEntryPoints(&shortTable), NPERR_INVALID_FUNCTABLE_ERROR);
  EXPECT_EQ(shortTable.version, 0xABABu);

  // Exactly through the event entry: the nine entries, no event, version
  // 6, and nothing past the table's end.
  NPPluginFuncs table;
  std::memset(&table, 0xAB, sizeof table);
  table.size = static_cast<uint16>(NPPluginFuncsSizeThroughEvent);
  const NPPluginFuncs before = table;
  ASSERT_EQ(exchange.getEntryPoints(&table), NPERR_NO_ERROR);
  EXPECT_EQ(table.version, 6);
  for (void* entry : {reinterpret_cast<void*>(table.newp), reinterpret_cast<void*>(table.destroy),
                      reinterpret_cast<void*>(table.setwindow), reinterpret_cast<void*>(table.newstream),
                      reinterpret_cast<void*>(table.destroystream), reinterpret_cast<void*>(table.asfile),
                      reinterpret_cast<void*>(table.writeready), reinterpret_cast<void*>(table.write),
                      reinterpret_cast<void*>(table.print)}) {
    EXPECT_NE(entry, nullptr);
    EXPECT_NE(entry, reinterpret_cast<void*>(before.newp));
  }
  EXPECT_EQ(table.event, nullptr);
  EXPECT_EQ(
      std::memcmp(&table.urlnotify, &before.urlnotify, sizeof table - offsetof(NPPluginFuncs, urlnotify)), 0);
}

TEST(AppletEntryPoints, BrowserTableChecks) {
  Exchange exchange;
  ASSERT_NE(exchange.initialize, nullptr);
  EXPECT_EQ(exchange.initialize(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  struct Case {
    uint16 size;
    uint16 version;
    NPError result;
  };
  const auto full = static_cast<uint16>(sizeof(NPNetscapeFuncs));
  const auto throughReload = static_cast<uint16>(NPNetscapeFuncsSizeThroughReload);
  const Case cases[] = {
      {full, 0x0009, NPERR_NO_ERROR},
      {throughReload, 0x0006, NPERR_NO_ERROR},
      {static_cast<uint16>(throughReload - 1), 0x0009, NPERR_INVALID_FUNCTABLE_ERROR},
      {0, 0x0009, NPERR_INVALID_FUNCTABLE_ERROR},
      {full, 0x0109, NPERR_INCOMPATIBLE_VERSION_ERROR},
  };
  for (const Case& c : cases) {
    NPNetscapeFuncs table{};
    table.size = c.size;
    table.version = c.version;
    EXPECT_EQ(exchange.initialize(&table), c.result) << c.size << " " << c.version;
    EXPECT_EQ(exchange.shutdown(), NPERR_NO_ERROR);
  }
}

}  // namespace
}  // namespace tmb
