/*
 * Checks how CSV separator settings are parsed and resolved, and how the separators found in a
 * text are stored. A parameter set pairs a read and a write setting that share the character found
 * in the file. The read setting is current until the first read is done, then the write setting,
 * where keep leads back to the read one. The store splits text into rows and fields and remembers
 * what stood between them, so column edits have to change its lists too.
 */
#include "textfiles/csvsep_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "textfiles/test_util.h"

namespace orv {
namespace csvsep_settings_test {

using test::Hex;

TEST(CsvSettings, FieldSeparatorSet) {
  TCSVParamSetObj set(kCsvAuto, kCsvKeep, kCsvKindFieldSeparator);
  EXPECT_EQ(set.OldFileChar(), ",");
  EXPECT_EQ(set.Read().OldFileChar(), ",");
  EXPECT_EQ(set.GetWriteType(), kCsvKeep);
  EXPECT_EQ(set.GetWriteChars(), ",");  // keep after auto reading: the character found
  set.SetOldFileChar(";");
  EXPECT_EQ(set.OldFileChar(), ";");
  EXPECT_EQ(set.Read().OldFileChar(), ";");
  EXPECT_EQ(set.Write().OldFileChar(), ";");
  EXPECT_EQ(set.GetWriteChars(), ";");
  EXPECT_EQ(set.GetCurrentChars(false), ";");
  EXPECT_EQ(set.GetWriteParamStr(), "keep");
  EXPECT_EQ(set.GetCurrentParamStr(), "auto");

  // An explicit read setting beats the detected character: keep yields ";" although "|" was found.
  set.Read().SetParamStr("semicolon");
  set.SetOldFileChar("|");
  EXPECT_EQ(set.GetWriteType(), kCsvSemicolon);  // keep hands over to the given read setting
  EXPECT_EQ(set.GetWriteChars(), ";");
  EXPECT_EQ(set.GetWriteParamStr(), "semicolon");

  set.Read().SetParamStr("auto");
  set.Write().SetParamStr("tab");
  EXPECT_EQ(set.GetWriteChars(), "\t");
  EXPECT_EQ(set.GetCurrentType(), kCsvAuto);
  // True marks the first read as done, but only after the answer is formed: this call still gives
  // the read value "|", the later ones the tab.
  EXPECT_EQ(set.GetCurrentChars(true), "|");  // the read form, then the switch
  EXPECT_TRUE(set.FirstReadDone());
  EXPECT_EQ(set.GetCurrentType(), kCsvTab);
  EXPECT_EQ(set.GetCurrentChars(false), "\t");
  EXPECT_EQ(set.GetCurrentParamStr(), "tab");
}

TEST(CsvSettings, QuoteSet) {
  TCSVParamSetObj set(kCsvAuto, kCsvKeep, kCsvKindQuote);
  EXPECT_EQ(set.OldFileChar(), "\"");
  EXPECT_EQ(set.GetWriteChars(), "\"");
  set.Write().SetParamStr("squote");
  EXPECT_EQ(set.GetWriteChars(), "'");
  set.Write().SetParamStr("system");
  EXPECT_EQ(set.GetWriteChars(), ",");  // the system entry is the system separator for both kinds
  TCSVParamObj other(kCsvAuto, 7, "", 0);
  EXPECT_EQ(other.OldFileChar(), "");
  EXPECT_EQ(other.GetChars(), "");
}

TEST(CsvSettings, ParamObjectValues) {
  TCSVParamObj param(kCsvComma, kCsvKindFieldSeparator, "", 0);
  param.SetParamStr(" comma");  // no trimming: refused, nothing changes
  EXPECT_EQ(param.ParamType(), kCsvComma);
  param.SetParamStr("customstrs-a,b");
  EXPECT_EQ(param.ParamType(), kCsvCustomStrs);
  EXPECT_EQ(param.CustomList(), (TStrArray{"a", "b"}));
  EXPECT_EQ(param.GetChars(), "a,b");
  EXPECT_EQ(param.ParamStr(), "customstrs-a,b");
  // Commas part the entries and quotes bind codes into one: 59 is ";", and "124,124" is the single
  // separator "||".
  param.SetParamStr("customcps-59,\"124,124\"");
  EXPECT_EQ(param.CustomList(), (TStrArray{";", "||"}));
  EXPECT_EQ(param.GetChars(), "59,\"124,124\"");  // the raw value
  // Unlike the list form, a single code is returned decoded, and the list of the earlier setting
  // is emptied.
  param.SetParamStr("customcp-59");
  EXPECT_EQ(param.GetChars(), ";");
  EXPECT_TRUE(param.CustomList().empty());
  param.SetParamStr("customstr-::");
  EXPECT_EQ(param.GetChars(), "::");
  param.SetParamStr("fixedlength-8");
  EXPECT_EQ(param.CustomInt(), 8);
  EXPECT_EQ(param.GetChars(), "");
  param.SetCustomInt(3);
  EXPECT_EQ(param.ParamStr(), "fixedlength-3");
  param.SetParamStr("keep");
  EXPECT_TRUE(param.Keep());
  EXPECT_EQ(param.GetChars(), ",");
  param.SetParamStr("auto");
  EXPECT_TRUE(param.AutoDetect());
}

TEST(CsvSettings, ListsAndSingleSeparators) {
  TCSVParamSetObj set(kCsvAuto, kCsvKeep, kCsvKindFieldSeparator);
  set.Read().SetParamStr("customstrs-;,|");
  EXPECT_TRUE(set.IsMultiType());
  EXPECT_FALSE(set.IsSingleSeparator());
  TStrArray list;
  set.GetCurrentCharsList(true, list);
  EXPECT_EQ(list, (TStrArray{";", "|"}));
  EXPECT_TRUE(set.FirstReadDone());
  // After the first read keep still means the read setting, and its list.
  EXPECT_EQ(set.GetCurrentType(), kCsvCustomStrs);
  set.GetCurrentCharsList(false, list);
  EXPECT_EQ(list, (TStrArray{";", "|"}));
  EXPECT_TRUE(set.IsSingleSeparator());  // the write setting itself is keep

  set.Write().SetParamStr("fixedlength-4");
  EXPECT_FALSE(set.IsSingleSeparator());
  set.Write().SetParamStr("comma");
  set.GetCurrentCharsList(false, list);
  EXPECT_EQ(list, TStrArray{","});
  EXPECT_FALSE(set.IsMultiType());

  TCSVParamSetManagerObj manager(kCsvAuto, kCsvKeep, kCsvAuto, kCsvKeep, false, true, true);
  EXPECT_EQ(manager.FieldSeparator().Read().Kind(), kCsvKindFieldSeparator);
  EXPECT_EQ(manager.QuoteCharacter().Write().Kind(), kCsvKindQuote);
  EXPECT_EQ(manager.QuoteCharacter().GetWriteChars(), "\"");
  EXPECT_FALSE(manager.ShortenedDataSetRead);
  EXPECT_TRUE(manager.ShortenedDataSetWrite);
  EXPECT_TRUE(manager.QuoteOnlyIfNecessary);
  EXPECT_FALSE(manager.FirstReadDone);
}

TEST(StoredMixedCsvSeparators, ExplodeKinds) {
  TStoredMixedCSVSeparatorsObj stored;
  EXPECT_FALSE(stored.HasSeparators());
  TStrArray2D rows;
  // The bar between quotes is data and no separator. A row of n fields stores n - 1 separators, so
  // the last row, "g", has an empty list instead of none.
  stored.ExplodeRows(rows, "a;\"b|c\"|d\r\ne|f\ng", {"\r\n", "\n"}, {";", "|"}, "\"");
  EXPECT_EQ(rows, (TStrArray2D{{"a", "b|c", "d"}, {"e", "f"}, {"g"}}));
  EXPECT_EQ(Hex(stored.LineBreaks()), Hex(TStrArray{"\r\n", "\n"}));
  EXPECT_EQ(stored.FieldSeparators(), (TStrArray2D{{";", "|"}, {"|"}, {}}));
  EXPECT_TRUE(stored.HasSeparators());

  TStrArray lines;
  // Only rows are split here: the break inside the quotes does not end the line, and the quotes
  // stay in the text for the field step.
  stored.ExplodeRowsMulti(lines, "a;b\"x\ny\"\nc|d", {"\n"}, "\"");
  EXPECT_EQ(Hex(lines), Hex(TStrArray{"a;b\"x\ny\"", "c|d"}));
  rows.clear();
  // The last argument decides about the stored row separators: false keeps the "\n" from the call
  // before, true clears it in the next call.
  stored.ExplodeFields(rows, "\"", lines, {";", "|"}, false);  // the row separators stay
  EXPECT_EQ(Hex(stored.LineBreaks()), Hex(TStrArray{"\n"}));
  EXPECT_EQ(Hex(rows), Hex(TStrArray2D{{"a", "b\"x\ny\""}, {"c", "d"}}));
  EXPECT_EQ(stored.FieldSeparators(), (TStrArray2D{{";"}, {"|"}}));
  rows.clear();
  stored.ExplodeFields(rows, "\"", {"p;q"}, {";"}, true);
  EXPECT_TRUE(stored.LineBreaks().empty());
  EXPECT_EQ(stored.FieldSeparators(), TStrArray2D{{";"}});

  rows.clear();
  // The length counts the separators too: four characters are "a;bc", then "d;ef". Rows cut by
  // length have no line break to store.
  stored.ExplodeFixedLength(rows, "a;bcd;ef", 4, {";"}, "\"");
  EXPECT_EQ(rows, (TStrArray2D{{"a", "bc"}, {"d", "ef"}}));
  EXPECT_TRUE(stored.LineBreaks().empty());
  EXPECT_EQ(stored.FieldSeparators(), (TStrArray2D{{";"}, {";"}}));

  stored.Assign({"x"}, {{"1", "2"}});
  EXPECT_EQ(stored.LineBreaks(), TStrArray{"x"});
  stored.Clear();
  EXPECT_FALSE(stored.HasSeparators());
}

TEST(StoredMixedCsvSeparators, ColumnEdits) {
  TStoredMixedCSVSeparatorsObj stored;
  stored.Assign({}, {{"a", "b", "c"}, {"d"}, {}});
  stored.DeleteColumns({5});
  EXPECT_EQ(stored.FieldSeparators(), (TStrArray2D{{"a", "b", "c"}, {"d"}, {}}));
  // Position 2 goes first, so it still means "c"; with 0 removed first, "c" would sit at 1 and
  // survive. The row with only "d" ignores position 2.
  stored.DeleteColumns({0, 2});  // the last listed first
  EXPECT_EQ(stored.FieldSeparators(), (TStrArray2D{{"b"}, {}, {}}));

  stored.Assign({}, {{"a", "b", "c"}, {"d"}});
  // The originals stay: copies of columns 2 and 0 are put in front in the order listed. Adding "a"
  // first shifts "c" from 2 to 3. The second row has no column 2, so it gains only a copy of "d".
  stored.MoveColumns({0}, {2, 0});  // the carried copy of "c" is at position 3
  EXPECT_EQ(stored.FieldSeparators(), (TStrArray2D{{"c", "a", "a", "b", "c"}, {"d", "d"}}));
  stored.MoveColumns({}, {0});
  EXPECT_EQ(stored.FieldSeparators()[1], (TStrArray{"d", "d"}));
  stored.Assign({}, {{"a"}});
  stored.MoveColumns({-1}, {0});
  EXPECT_EQ(stored.FieldSeparators(), (TStrArray2D{{"a", "a"}}));
}

}  // namespace csvsep_settings_test
}  // namespace orv
