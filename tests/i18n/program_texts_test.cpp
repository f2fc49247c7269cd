/*
 * Checks the texts that the program adds to the general language table: two help lines at 1150 and
 * 1151, eight program texts at 1152 to 1159 and twelve more at 1200 to 1211. They are written by
 * the hook during LoadLanguage, so the fixture installs it before loading English. The help lines
 * are composed from the loaded entries 1019 and 1026 and an address for the language, and the
 * other texts come from fillers. Some tests go through a full load, while others call
 * AddHelpPageTexts or a filler directly on the live table.
 */
#include "i18n/program_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/detail/text_tables.h"
#include "i18n/generated/program_texts.inc"
#include "i18n/lang.h"

namespace orv {
namespace program_texts_test {

using namespace i18n::detail;

// Gives each test an English table with the program texts in it. TearDown restores the hook alone,
// so tests may leave the table in another language or full of marks.
class ProgramTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be read before InitProgramTexts overwrites it, or TearDown would restore the wrong
    // hook.
    savedHook_ = ProgramTextsHook;
    InitProgramTexts();
    LoadLanguage(kLangIdEN);
  }
  void TearDown() override { ProgramTextsHook = savedHook_; }

 private:
  TProgramTextsHook savedHook_ = nullptr;
};

// A string_view cannot be joined to a std::string with a plus sign here, so the addresses are
// copied into strings first.
std::string S(std::string_view v) {
  return std::string(v);
}

TEST_F(ProgramTextsTest, EnglishTexts) {
  EXPECT_EQ(Lang(1152), "Please add at least one file to the list.");
  EXPECT_EQ(Lang(1153), "Using your current settings, it is not possible to convert your added files.");
  EXPECT_EQ(Lang(1154), "Please activate at least one option at the right of the program in the section \"Changes\".");
  EXPECT_EQ(Lang(1155),
            "The Orvalis by Halvern makes it possible to change the encoding as well as the character(s) used for a "
            "line break of multiple files concurrently.");
  EXPECT_EQ(Lang(1156),
            "Drag the files you want to convert onto the program or use the buttons \"Add Files\" or \"Search "
            "Folder\". Under \"Changes\" on the right side, you can select your desired line break and/or your "
            "desired encoding, and below in the \"Storage Options\", you can specify how the changed files should be "
            "saved. You can also use wildcards such as %name% (old name of the file) or %yyyy% (current year) in all "
            "fields in the storage options.");
  EXPECT_EQ(Lang(1157),
            "After that, you can click on the \"Convert\" button to convert all the files loaded in the file list "
            "according to your current settings.");
  // Checks the start alone, because the rest of this entry is the linked address.
  EXPECT_TRUE(Lang(1158).starts_with("For a detailed explanation of all functions in detail, go to <a="));
  EXPECT_EQ(Lang(1159), "Skipped - Binary File");
}

TEST_F(ProgramTextsTest, EnglishHelpLines) {
  // The line is entry 1019, a blank and the address; entry 1151 does the same with two addresses
  // and entry 1026, "and", between them.
  EXPECT_EQ(Lang(1150), "More information on " + S(kAddressHelpNewlineEn));
  EXPECT_EQ(Lang(1151),
            "More information on " + S(kAddressHelpFileformatsEn) + " and " + S(kAddressHelpByteordermarkEn));
  // Host name and path only, lower case, so that the HTML panel links them by itself.
  for (std::string_view address : {kAddressHelpNewlineEn, kAddressHelpFileformatsEn, kAddressHelpByteordermarkEn}) {
    EXPECT_EQ(address.find("://"), std::string_view::npos);
    EXPECT_EQ(address.find(' '), std::string_view::npos);
    for (char c : address) EXPECT_FALSE(c >= 'A' && c <= 'Z') << address;
  }
  EXPECT_TRUE(kAddressHelpNewlineEn.ends_with("/newline"));
  EXPECT_TRUE(kAddressHelpFileformatsEn.ends_with("/unicode-fileformats"));
  EXPECT_TRUE(kAddressHelpByteordermarkEn.ends_with("/unicode-byteordermark"));
}

// German, Spanish and French point at their own edition and join with their own word,
// whatever entry 1026 holds; every other language uses the English edition and its 1026.
TEST_F(ProgramTextsTest, HelpLinesByEdition) {
  // The three addresses a language must point at, and the word that joins the last two in entry
  // 1151.
  struct EditionCase {
    TLanguageId id;
    std::string_view lineBreak, fileFormat, bom;
    const char* joiningWord;  // nullptr: entry 1026
  };
  const EditionCase cases[] = {
      {kLangIdDE, kAddressHelpNewlineDe, kAddressHelpFileformatsDe, kAddressHelpByteordermarkDe, "und"},
      {kLangIdES, kAddressHelpNewlineEs, kAddressHelpFileformatsEs, kAddressHelpByteordermarkEs, "y"},
      {kLangIdFR, kAddressHelpNewlineFr, kAddressHelpFileformatsFr, kAddressHelpByteordermarkFr, "et"},
      {kLangIdDA, kAddressHelpNewlineEn, kAddressHelpFileformatsEn, kAddressHelpByteordermarkEn, nullptr},
      {kLangIdAR, kAddressHelpNewlineEn, kAddressHelpFileformatsEn, kAddressHelpByteordermarkEn, nullptr},
      {20, kAddressHelpNewlineEn, kAddressHelpFileformatsEn, kAddressHelpByteordermarkEn, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The load rebuilds entries 1019, 1026 and both help lines, so the expected strings below must
    // be put together after it.
    LoadLanguage(c.id);
    // For Danish and Arabic the joining word is read from the table just loaded; for id 20 that
    // table is English, so the word is "and".
    const std::string join = c.joiningWord != nullptr ? c.joiningWord : Lang(1026);
    EXPECT_EQ(Lang(1150), Lang(1019) + " " + S(c.lineBreak));
    EXPECT_EQ(Lang(1151), Lang(1019) + " " + S(c.fileFormat) + " " + join + " " + S(c.bom));
  }
  EXPECT_TRUE(kAddressHelpNewlineDe.ends_with("/zeilenumbruch"));
  EXPECT_TRUE(kAddressHelpFileformatsEs.ends_with("/unicode-formatos-de-archivo"));
  EXPECT_TRUE(kAddressHelpNewlineFr.ends_with("/sauts-de-ligne"));
}

// Edits the two source entries and rebuilds the help lines without a load, which separates the
// composing step from the language's own texts.
TEST_F(ProgramTextsTest, HelpLinesUseTheLoadedLeadInAndJoiningWord) {
  auto& table = MutableLangTable();
  table[1019] = "Mere information p\u00E5";
  table[1026] = "og";
  // Writes at the base and the entry after it, so the base is 1150 here. A load in place of this
  // call would overwrite the two edited entries.
  AddHelpPageTexts(kProgramTextsBase, kLangIdDA);
  EXPECT_EQ(Lang(1150), "Mere information p\u00E5 " + S(kAddressHelpNewlineEn));
  EXPECT_EQ(Lang(1151),
            "Mere information p\u00E5 " + S(kAddressHelpFileformatsEn) + " og " + S(kAddressHelpByteordermarkEn));
  // With the German id the lead-in still comes from the edited entry 1019, but the joining word is
  // the fixed "und" although entry 1026 holds "og".
  AddHelpPageTexts(kProgramTextsBase, kLangIdDE);
  EXPECT_EQ(Lang(1151),
            "Mere information p\u00E5 " + S(kAddressHelpFileformatsDe) + " und " + S(kAddressHelpByteordermarkDe));
}

TEST_F(ProgramTextsTest, EveryLoadEndsWithTenProgramTexts) {
  // Kept as copies, because the loads below overwrite the table the texts come from.
  std::vector<std::string> english;
  for (int id = 1150; id <= 1159; ++id) english.push_back(Lang(id));
  // A sample of listed languages, followed by 20 and -4, which lie on either side of the list.
  for (TLanguageId id : {1, 2, 7, 13, 19, 20, -4}) {
    LoadLanguage(id);
    EXPECT_EQ(LangLength(), 1212) << id;
    for (int textId = 1150; textId <= 1159; ++textId) EXPECT_FALSE(Lang(textId).empty()) << id << " " << textId;
  }
  // Outside the list: the English program texts and help lines.
  LoadLanguage(20);
  // The copies start at entry 1150, so entry 1153 is compared with element 3.
  for (int id = 1150; id <= 1159; ++id) EXPECT_EQ(Lang(id), english[id - 1150]) << id;
}

// A program-text filler writes its eight texts at base + 2 to base + 9 and nothing else.
TEST_F(ProgramTextsTest, FillersWriteOnlyTheirEightEntries) {
  // Each filler takes the base as a parameter and adds its own offsets, so the same function would
  // write elsewhere for another base.
  void (*const fillers[])(std::int32_t) = {
      FillEnglishProgramTexts, FillGermanProgramTexts,    FillSpanishProgramTexts,  FillSimplifiedChineseProgramTexts,
      FillFrenchProgramTexts,  FillRussianProgramTexts,   FillJapaneseProgramTexts, FillPolishProgramTexts,
      FillArabicProgramTexts,  FillBulgarianProgramTexts, FillTurkishProgramTexts,
  };
  for (auto fill : fillers) {
    auto& table = MutableLangTable();
    // Marks 1160 entries, just enough for the last write at 1159. The mark is a control character,
    // so an untouched entry cannot be mistaken for a text.
    table.assign(1160, "\x01");
    fill(kProgramTextsBase);
    // A filler must not resize the table, and the loop below relies on this size for its indexing.
    ASSERT_EQ(table.size(), 1160u);
    for (int id = 0; id < 1160; ++id) {
      // Both sides are truth values, so a missing write and a stray one fail alike: 1151 must keep
      // its mark because the help lines are not the filler's job, and 1152 must have lost it.
      EXPECT_EQ(table[id] != "\x01", id >= 1152 && id <= 1159) << id;
    }
  }
}

// The texts from 1200 on (what screen readers name the option tabs' controls by) are in the
// loaded language, each its own; an id outside the languages gets the English ones.
TEST_F(ProgramTextsTest, AddedTextsFollowTheLanguage) {
  LoadLanguage(kLangIdEN);
  std::vector<std::string> english;
  for (int id = 1200; id <= 1211; ++id) english.push_back(Lang(id));
  EXPECT_EQ(english.front(), "Read line breaks as");
  EXPECT_EQ(english.back(), "Opens the folder selection");
  // Starts at 1 because English, id 0, would be compared with itself and fail the inequality
  // below.
  for (TLanguageId language = 1; language < kLanguageIdCount; ++language) {
    LoadLanguage(language);
    for (int id = 1200; id <= 1211; ++id) {
      EXPECT_FALSE(Lang(id).empty()) << language << " " << id;
      // A text equal to the English one would mean that the language fell back to English for this
      // entry. Element 0 of the copies belongs to entry 1200.
      EXPECT_NE(Lang(id), english[static_cast<std::size_t>(id - 1200)]) << language << " " << id;
    }
  }
  LoadLanguage(kLangIdFR);
  EXPECT_EQ(Lang(1204), "Options des sauts de ligne");
  LoadLanguage(kLangIdAR);
  EXPECT_EQ(Lang(1202), "\u0642\u0631\u0627\u0621\u0629 \u0627\u0644\u062A\u0631\u0645\u064A\u0632 \u0643\u0640");
  // Follows the Arabic load directly, so an Arabic text that was not replaced would show up in the
  // comparison with the English copies.
  LoadLanguage(-4);
  for (int id = 1200; id <= 1211; ++id) EXPECT_EQ(Lang(id), english[static_cast<std::size_t>(id - 1200)]) << id;
  LoadLanguage(kLangIdEN);
}

}  // namespace program_texts_test
}  // namespace orv
