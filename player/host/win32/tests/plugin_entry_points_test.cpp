// The exports' answers to the tables a browser hands over, in either order
// and with tables a browser should not send.
#include <gtest/gtest.h>

#include <cstring>

#include "player/host/win32/tests/plugin_dll_fixture.h"

namespace lmr {
namespace {

// What a table entry holds before the plug-in fills it, so untouched
// entries show.
void* untouchedEntry() {
  // A pointer whose every byte is the fill byte also used by untouchedPluginTable, so a table
  // entry equals Untouched only if the plug-in never wrote it.
  void* entry;
  std::memset(&entry, 0x5A, sizeof entry);
  return entry;
}
void* const Untouched = untouchedEntry();

// Every byte, including each pointer entry, starts as the fill byte, so each entry starts equal to
// Untouched. Only size and version are set; the size is the caller's, so a short table can be
// offered.
NPPluginFuncs untouchedPluginTable(uint16 size) {
  NPPluginFuncs table;
  std::memset(&table, 0x5A, sizeof table);
  table.size = size;
  table.version = 0;
  return table;
}

// Zero-filled, so every browser callback is null; the plug-in sees only the size and the version
// word, whose high byte the cases use as major (0x0109 is major 1) and whose low byte as minor.
NPNetscapeFuncs browserTable(uint16 version) {
  NPNetscapeFuncs table{};
  table.size = sizeof table;
  table.version = version;
  return table;
}

// urlnotify is a function pointer and cannot be compared with the void* Untouched directly.
void* entry(NPP_URLNotifyProcPtr p) { return reinterpret_cast<void*>(p); }

class PluginEntryPoints : public ::testing::Test {
 protected:
  // Each test starts from a freshly loaded library; TearDown calls NP_Shutdown and then frees it.
  void SetUp() override { ASSERT_TRUE(dll.load()); }
  void TearDown() override { dll.unload(); }
  PluginDll dll;
};

// Null tables are refused, while NP_Shutdown still answers no error although NP_Initialize never
// succeeded.
TEST_F(PluginEntryPoints, MissingTablesAreRefused) {
  EXPECT_EQ(dll.getEntryPoints(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  EXPECT_EQ(dll.initialize(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);
  EXPECT_EQ(dll.shutdown(), NPERR_NO_ERROR);
}

struct ExchangeCase {
  const char* name;
  bool initializeFirst;
  uint16 browserVersion;
  uint16 pluginTableSize;
  NPError initializeResult;
  bool notifyEntrySet;
};

TEST_F(PluginEntryPoints, TablesExchangedInEitherOrder) {
  // A full table covers every entry, while shortTable ends after the event entry, so urlnotify and
  // javaClass lie past its end and must stay untouched.
  const uint16 full = sizeof(NPPluginFuncs);
  const auto shortTable = static_cast<uint16>(NPPluginFuncsSizeThroughEvent);
  const ExchangeCase cases[] = {
      {"entry points first, browser 0.9", false, 0x0009, full, NPERR_NO_ERROR, true},
      {"initialize first, browser 0.9", true, 0x0009, full, NPERR_NO_ERROR, true},
      {"browser 0.11", false, 0x000B, full, NPERR_NO_ERROR, true},
      {"browser 0.8 has no notify entry", false, 0x0008, full, NPERR_NO_ERROR, false},
      {"initialize first, browser 0.6", true, 0x0006, full, NPERR_NO_ERROR, false},
      {"browser major 1 is refused", false, 0x0109, full, NPERR_INCOMPATIBLE_VERSION_ERROR, false},
      {"initialize first, major 1", true, 0x0109, full, NPERR_INCOMPATIBLE_VERSION_ERROR, false},
      {"short plug-in table keeps its end", false, 0x0009, shortTable, NPERR_NO_ERROR, false},
  };
  for (const ExchangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Reloading gives each case a library that has seen neither table, so order effects from the
    // previous case cannot leak in.
    dll.unload();
    ASSERT_TRUE(dll.load());
    NPPluginFuncs plugin = untouchedPluginTable(c.pluginTableSize);
    NPNetscapeFuncs browser = browserTable(c.browserVersion);
    if (c.initializeFirst) {
      EXPECT_EQ(dll.initialize(&browser), c.initializeResult);
      EXPECT_EQ(dll.getEntryPoints(&plugin), NPERR_NO_ERROR);
    } else {
      EXPECT_EQ(dll.getEntryPoints(&plugin), NPERR_NO_ERROR);
      EXPECT_EQ(dll.initialize(&browser), c.initializeResult);
    }
    EXPECT_EQ(plugin.size, c.pluginTableSize) << "the browser's size stays";
    // The plug-in reports version 9 whatever the browser's version or the table size.
    EXPECT_EQ(plugin.version, 9);
    const void* filled[] = {reinterpret_cast<void*>(plugin.newp),
                            reinterpret_cast<void*>(plugin.destroy),
                            reinterpret_cast<void*>(plugin.setwindow),
                            reinterpret_cast<void*>(plugin.newstream),
                            reinterpret_cast<void*>(plugin.destroystream),
                            reinterpret_cast<void*>(plugin.asfile),
                            reinterpret_cast<void*>(plugin.writeready),
                            reinterpret_cast<void*>(plugin.write),
                            reinterpret_cast<void*>(plugin.print)};
    // These nine entries must be filled in every case, even when NP_Initialize refused the
    // browser.
    for (const void* p : filled) {
      EXPECT_NE(p, nullptr);
      EXPECT_NE(p, Untouched);
    }
    EXPECT_EQ(plugin.event, nullptr);
    // The same outcome is expected in both call orders. For example, with minor 9 and
    // NP_GetEntryPoints first, urlnotify is still set after the later NP_Initialize; minor 8,
    // major 1 or a short table leave it untouched.
    if (c.notifyEntrySet) {
      EXPECT_NE(entry(plugin.urlnotify), Untouched);
      EXPECT_NE(entry(plugin.urlnotify), nullptr);
      EXPECT_EQ(plugin.javaClass, nullptr) << "no Java class from a browser without Java";
    } else {
      EXPECT_EQ(entry(plugin.urlnotify), Untouched);
      EXPECT_EQ(plugin.javaClass, Untouched);
    }
    // Entries the plug-in does not serve are left to the browser.
    EXPECT_EQ(reinterpret_cast<void*>(plugin.getvalue), Untouched);
    EXPECT_EQ(reinterpret_cast<void*>(plugin.setvalue), Untouched);
    // The next iteration's unload, or TearDown, calls NP_Shutdown again before freeing the
    // library.
    EXPECT_EQ(dll.shutdown(), NPERR_NO_ERROR);
  }
}

}  // namespace
}  // namespace lmr
