/*
 * Checks parsing and rewriting of profile text held in memory, without any file.
 */
#include "platform/win/files/ini_text.h"

#include <gtest/gtest.h>

namespace {

TEST(IniText, ReadsByTheProfileRules) {
  win::IniText ini(
      "; comment\r\n[Settings]\r\n  ShellHandle = 42 \r\nShellName=\"C:\\A B.OVX\"\r\n"
      "Empty=\r\n[other]\r\nkey=1\r\n");
  EXPECT_EQ(ini.Get("settings", "shellhandle"), "42");
  EXPECT_EQ(ini.Get(" SETTINGS ", "ShellName"), "C:\\A B.OVX");
  EXPECT_EQ(ini.Get("Settings", "Empty"), "");
  EXPECT_EQ(ini.Get("Settings", "key"), std::nullopt);
  EXPECT_EQ(ini.Get("none", "key"), std::nullopt);
}

TEST(IniText, WritesKeepTheRestOfTheFile) {
  win::IniText ini("; keep me\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n");
  ini.Set("A", "X", "10");
  ini.Set("a", "z", "3");
  ini.Set("c", "w", "4");
  ini.Remove("b", "y");
  // X=10 shows that a key takes the spelling of the latest Set, z=3 lands before the blank line
  // that closes [a], and [b] keeps its header after losing its only key.
  EXPECT_EQ(ini.Text(), "; keep me\r\n[a]\r\nX=10\r\nz=3\r\n\r\n[b]\r\n\r\n[c]\r\nw=4\r\n");
  ini.RemoveSection("b");
  EXPECT_EQ(ini.Keys("a"), (std::vector<std::string>{"X", "z"}));
}

}  // namespace
