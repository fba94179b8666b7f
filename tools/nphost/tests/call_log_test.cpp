/*
 * Pins the exact log text: how quoted prints null, empty and escaped strings, how callLine joins a
 * name, its arguments and an optional result after " -> ", and how menuItemArgument spells popup
 * menu items.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/nphost/call_log.h"

namespace lmr {
namespace {

TEST(CallLog, StringsAreQuotedAndEscaped) {
  EXPECT_EQ(quoted(static_cast<const char*>(nullptr)), "null");
  EXPECT_EQ(quoted(""), "\"\"");
  EXPECT_EQ(quoted("say \"hi\"\\now"), "\"say \\\"hi\\\"\\\\now\"");
  // Newline, tab and carriage return get named escapes; other control bytes, 0x7F among them,
  // become \x with two uppercase hex digits.
  EXPECT_EQ(quoted(std::string("a\nb\tc\r\x01\x7f", 8)), "\"a\\nb\\tc\\r\\x01\\x7F\"");
  EXPECT_EQ(quoted("caf\xc3\xa9"), "\"caf\xc3\xa9\"") << "bytes above 0x7F pass as they are";
}

TEST(CallLog, LinesWithAndWithoutArgumentsAndResults) {
  EXPECT_EQ(callLine("NP_Initialize", {}, "0"), "NP_Initialize -> 0");
  EXPECT_EQ(callLine("NPP_Write", {"0", quoted("a.lmr"), "0", "16"}, "16"),
            "NPP_Write 0 \"a.lmr\" 0 16 -> 16");
  EXPECT_EQ(callLine("NPN_Status", {"0", quoted("loading")}), "NPN_Status 0 \"loading\"");
}

TEST(CallLog, PopupMenuItems) {
  // A command item gives its id and quoted text, a separator only the word, a submenu the word and
  // its text, with greyed and checked appended when set.
  EXPECT_EQ(callLine("PopupMenu",
                     {"0", menuItemArgument(MenuItemKind::Command, 101, "Zoom &In", false, false),
                      menuItemArgument(MenuItemKind::Separator, 0, "", false, false),
                      menuItemArgument(MenuItemKind::Command, 103, "High \"Q\"", true, true),
                      menuItemArgument(MenuItemKind::Submenu, 0, "View", true, false)}),
            "PopupMenu 0 101 \"Zoom &In\" separator 103 \"High \\\"Q\\\"\" greyed checked "
            "submenu \"View\" greyed");
}

}  // namespace
}  // namespace lmr
