/*
 * Checks the conversion settings from their description to their use: DescribeConversionTabs fills
 * a settings container with a line break tab and an encoding tab, both inactive at first. Values
 * reach the rows as text, the way batch keys give them, and are read back as text or as a code
 * page number. Batch keys are also checked before use, and the tabs are saved to and loaded from
 * an INI document. Every test describes the tabs or fills the default keys anew, so no values
 * carry over.
 */
#include <gtest/gtest.h>

#include "app/batch_keys.h"
#include "app/conversion_options.h"
#include "codepages/catalogue.h"
#include "core/keyvalue.h"
#include "documents/ini_document.h"
#include "settingsui/settings_container_spr.h"

namespace orv {
namespace conversion_options_test {

TEST(ConversionOptions, TabsRowsAndDefaults) {
  TSettingsContainerSpr c;
  DescribeConversionTabs(c);
  ASSERT_EQ(c.TabCount(), 2);
  EXPECT_EQ(c.Tab(kTabLineBreaks).INISection, "linebreaks");
  EXPECT_EQ(c.Tab(kTabEncoding).INISection, "encoding");
  EXPECT_FALSE(c.GetTabActive(kTabLineBreaks));
  EXPECT_FALSE(c.GetTabActive(kTabEncoding));
  struct Row {
    std::int32_t id;
    const char* key;
    const char* text;
    std::int32_t number;
  };
  // The keys "import" and "export" occur in both tabs; the section names "linebreaks" and
  // "encoding" keep them apart in the INI document. A null text or a number of -1 leaves that
  // comparison out.
  const Row rows[] = {{kCtrlReadLineBreak, "import", "auto", -1},
                      {kCtrlWriteLineBreak, "export", "keep", -1},
                      {kCtrlReadCodePage, "import", nullptr, kCodePageAuto},
                      {kCtrlWriteCodePage, "export", nullptr, kCodePageKeep},
                      {kCtrlBom, "bom", "keep", 3},
                      {kCtrlReplacement, "replacement", "?", -1},
                      {kCtrlWarning, "warning", nullptr, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const TSettingsContainerControl* control = c.FindControl(row.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->INIKey, row.key);
    if (row.text != nullptr) {
      // The second arguments here and below, "-" and -5, match no expected value, so a default
      // handed back for a missing value cannot pass as a match.
      EXPECT_EQ(c.GetValueStr(row.id, "-"), row.text);
    }
    if (row.number >= 0) {
      EXPECT_EQ(c.GetValueInt(row.id, -5), row.number);
    }
  }
}

TEST(ConversionOptions, BatchKeysSetTheRows) {
  struct Case {
    const char* key;
    const char* value;
    std::int32_t id;
    std::int32_t number;  // expected number, or -1 to skip
    const char* text;     // expected text, or null to skip
  };
  // Code page names end up as numbers, such as "utf-16le" as 1200 and "windows-1252" as 1252,
  // while line breaks and the replacement stay text.
  const Case cases[] = {
      {"enc", "utf-16le", kCtrlWriteCodePage, 1200, nullptr},
      {"enc", "keep", kCtrlWriteCodePage, kCodePageKeep, nullptr},
      {"enc-read", "windows-1252", kCtrlReadCodePage, 1252, nullptr},
      {"enc-read", "auto", kCtrlReadCodePage, kCodePageAuto, nullptr},
      {"bom", "yes", kCtrlBom, 1, nullptr},
      {"bom", "no", kCtrlBom, 2, nullptr},
      {"bom", "keep", kCtrlBom, 3, nullptr},
      {"lb", "lf", kCtrlWriteLineBreak, -1, "lf"},
      {"lb-read", "auto", kCtrlReadLineBreak, -1, "auto"},
      {"enc-repl", "_", kCtrlReplacement, -1, "_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    TSettingsContainerSpr options;
    DescribeConversionTabs(options);
    // "bom" takes a detour through BatchBomValue, which turns yes, no and keep into what the row
    // accepts (1, 2 and 3); other values go in as given. Wrapping "bom" in std::string makes this
    // a comparison of characters and not of pointers.
    ASSERT_TRUE(options.SetValueFromStr(c.id, c.key == std::string("bom") ? BatchBomValue(c.value) : c.value, false));
    if (c.number >= 0) {
      EXPECT_EQ(options.GetValueInt(c.id, -5), c.number);
    }
    if (c.text != nullptr) {
      EXPECT_EQ(options.GetValueStr(c.id, "-"), c.text);
    }
  }
}

TEST(ConversionOptions, UnparsableConversionValuesAreRefused) {
  struct Case {
    const char* key;
    const char* value;
    bool ok;
  };
  // An empty value is refused for "enc" but accepted for "enc-repl", whose text may also be longer
  // than one character.
  const Case cases[] = {{"enc", "utf-16le", true},     {"enc", "UTF8", true},          {"enc", "utf-99", false},
                        {"enc", "", false},            {"enc-read", "latin-1", true},  {"enc-read", "auto", true},
                        {"enc-read", "klingon", false}, {"lb", "crlf", true},           {"lb", "lfx", false},
                        {"lb-read", "auto", true},     {"bom", "1", true},
                        {"bom", "0", true},            {"bom", "keep", true},          {"bom", "maybe", false},
                        {"enc-repl", "", true},        {"enc-repl", "<?>", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    // The working set has the defaults with one key overwritten; the given set has that key alone.
    // The defaults must pass by themselves, so a refused value gives exactly one error.
    TKeyValueArrayObj working;
    FillDefaultBatchKeys(working);
    working.SetValue(c.key, c.value);
    TKeyValueArrayObj given;
    given.Add(c.key, c.value);
    TStrArray errors;
    CheckBatchConversionKeys(working, given, errors);
    EXPECT_EQ(errors.empty(), c.ok);
    if (!c.ok) {
      ASSERT_EQ(errors.size(), 1u);
      // The message has to quote the pair as the user gave it, for example lb="lfx".
      EXPECT_NE(errors[0].find(std::string(c.key) + "=\"" + c.value + "\""), std::string::npos) << errors[0];
    }
  }
}

TEST(ConversionOptions, TabsSaveAndLoadTheirKeys) {
  TSettingsContainerSpr options;
  DescribeConversionTabs(options);
  // One tab is switched on and the other left off, so that loading must restore both states and
  // cannot pass by treating the tabs alike.
  options.SetTabActive(kTabEncoding, true);
  ASSERT_TRUE(options.SetValueFromStr(kCtrlWriteCodePage, "utf-16be", false));
  TDocINI ini;
  options.SaveToINI(ini, true);
  std::string value;
  EXPECT_TRUE(ini.TryGetValue("encoding", "export", value));
  TSettingsContainerSpr loaded;
  DescribeConversionTabs(loaded);
  loaded.LoadFromINI(ini, true, false);
  EXPECT_TRUE(loaded.GetTabActive(kTabEncoding));
  EXPECT_FALSE(loaded.GetTabActive(kTabLineBreaks));
  // "utf-16be" was set as text in the first container and comes out of the second as 1201. The
  // second never had the value set directly, so it must have come through the INI document.
  EXPECT_EQ(loaded.GetValueInt(kCtrlWriteCodePage, 0), 1201);
}

}  // namespace conversion_options_test
}  // namespace orv
