// NPLMR32's exports and version block, read the way browsers read them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "player/host/win32/tests/plugin_dll_fixture.h"

namespace lmr {
namespace {

TEST(PluginExports, EntryPointsResolveByPlainName) {
  // The library is loaded directly here, without the fixture, and freed at the end.
  HMODULE module = LoadLibraryW(pluginPath().c_str());
  ASSERT_NE(module, nullptr) << "NPLMR32.dll beside the test program";
  for (const char* name : {"NP_GetEntryPoints", "NP_Initialize", "NP_Shutdown"}) {
    EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  }
  // No decorated twin: browsers never ask for those.
  for (const char* name : {"NP_GetEntryPoints@4", "_NP_Initialize@4", "NP_Shutdown@0"}) {
    EXPECT_EQ(GetProcAddress(module, name), nullptr) << name;
  }
  FreeLibrary(module);
}

// The Java runtime finds the glue by the names its convention gives each
// class's functions and each native's stub.
TEST(PluginExports, JavaGlueResolvesByPlainName) {
  HMODULE module = LoadLibraryW(pluginPath().c_str());
  ASSERT_NE(module, nullptr);
  // Six per-class functions, plus a stub and a native for each of the ten natives below: 6 + 10 ×
  // 2 = 26, which the assertion checks.
  std::vector<std::string> names = {"use_Lumora",        "unuse_Lumora",
                                    "register_Lumora",   "unregister_Lumora",
                                    "use_netscape_plugin_Plugin", "unuse_netscape_plugin_Plugin"};
  for (const char* native : {"IsPlaying", "Play", "StopPlay", "TotalFrames", "CurrentFrame", "GotoFrame",
                             "PercentLoaded", "Pan", "Zoom", "SetZoomRect"}) {
    names.push_back(std::string("Java_Lumora_") + native + "_stub");
    names.push_back(std::string("native_Lumora_") + native);
  }
  ASSERT_EQ(names.size(), 26u);
  for (const std::string& name : names) {
    EXPECT_NE(GetProcAddress(module, name.c_str()), nullptr) << name;
    // No underscore-prefixed twin may resolve for any glue name.
    EXPECT_EQ(GetProcAddress(module, ("_" + name).c_str()), nullptr) << name;
  }
  FreeLibrary(module);
}

// Returns an empty block when the size query gives 0 or the read fails, which the tests turn into
// an assertion failure.
std::vector<unsigned char> versionBlock() {
  std::wstring path = pluginPath();
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  std::vector<unsigned char> block(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) block.clear();
  return block;
}

struct VersionString {
  const wchar_t* key;
  const wchar_t* value;
};

TEST(PluginVersionBlock, StringTableRegistersTheMovieType) {
  std::vector<unsigned char> block = versionBlock();
  ASSERT_FALSE(block.empty());
  const VersionString strings[] = {
      {L"ProductName", L"Glintreel"},
      {L"FileDescription", L"Glintreel"},
      {L"MIMEType", L"application/lumora"},
      {L"FileExtents", L"lmr"},
      {L"FileOpenName", L"Glintreel (*.lmr)"},
      {L"InternalName", L"NPLMR32"},
      {L"OriginalFilename", L"NPLMR32.DLL"},
      {L"FileVersion", L"1, 1, 0, 2"},
      {L"ProductVersion", L"1, 1, 0, 2"},
  };
  for (const VersionString& s : strings) {
    // 040904E4 is language 0x0409 with code page 0x04E4, the same pair that the translation test
    // below expects as 0x0409 and 1252.
    std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + s.key;
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), &value, &length)) << query;
    // The value is read as a null-terminated wide string.
    EXPECT_STREQ(static_cast<const wchar_t*>(value), s.value) << query;
  }
}

TEST(PluginVersionBlock, NumbersAndTranslation) {
  std::vector<unsigned char> block = versionBlock();
  ASSERT_FALSE(block.empty());
  void* value = nullptr;
  UINT length = 0;
  // The root path yields the VS_FIXEDFILEINFO record.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  // Each DWORD packs two 16-bit parts: MS 0x00010001 is 1 and 1, and LS 0x00000002 is 0 and 2,
  // matching "1, 1, 0, 2" in the string table.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000002u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000002u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
  // At least one pair of WORDs, language then code page, must be present before both are indexed.
  ASSERT_GE(length, 4u);
  const auto* translation = static_cast<const WORD*>(value);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 1252);
}

}  // namespace
}  // namespace lmr
