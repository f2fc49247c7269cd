// The job's own table actions, tree actions and table exports, run through LoadFile and
// SaveFile on small files and compared byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "conversion/morvel.h"
#include "documents/dom.h"
#include "textfiles/test_util.h"

namespace orv {
namespace table_actions_test {

using test::ReadBytes;
using test::ScratchDir;
using test::WriteBytes;

using Setter = std::function<void(TMorvelObj&)>;
// The setter is a std::function, so that rows can hold lambdas with captures, such as those made
// by the helpers that bind a scope or an operator.
struct Case {
  const char* name;
  const char* content;
  Setter set;
  const char* expected;
};

// Every conversion uses a new job but the same two file names in the folder. googletest builds a
// new fixture object for each test, so the files are shared between the rows of one test and not
// between tests.
class TableActionsTest : public ::testing::Test {
 protected:
  // Converts the content with the settings made by set; the bytes written.
  std::string Convert(std::string_view content, const Setter& set) {
    // A new job for each call, so that a setting made by one row cannot reach the next.
    TMorvelObj job;
    // A fixed seed, so that a random choice in a conversion would come out the same in each run.
    job.SeedRandom(3);
    set(job);
    const std::string in = dir_.File("in.txt");
    const std::string out = dir_.File("out.txt");
    WriteBytes(in, content);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
    // function that returns a string.
    EXPECT_TRUE(job.LoadFile(in));
    const TConversionResult result = job.SaveFile(out);
    // Unchanged is accepted as well, since many rows check that a setting has no effect. Their
    // output file is still read and must equal the input.
    EXPECT_TRUE(result == crWrittenWithChanges || result == crUnchanged) << result;
    return ReadBytes(out);
  }
  // Taking the array by reference lets N be deduced, so a row can be added without a count to keep
  // in step.
  template <std::size_t N>
  void Check(const Case (&cases)[N]) {
    for (const Case& c : cases) EXPECT_EQ(Convert(c.content, c.set), c.expected) << c.name;
  }

  ScratchDir dir_;
};

TEST_F(TableActionsTest, ReplaceFields) {
  // The sub-actions run as NotEmpty, Empty, All. Row one "a,,c" becomes "N,E,N" and then "A,E,N",
  // as All is limited to column 1. If All ran first, NotEmpty would turn its "A" into "N".
  const Case cases[] = {
      {"three sub-actions in order", "a,,c\n,b,\n",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.ReplaceFields;
         s.Action = true;
         s.NotEmpty = {true, "N", EveryCell(), false};
         s.Empty = {true, "E", EveryCell(), false};
         // A scope reads as column list, all columns, row list, all rows: here column 1 in every
         // row. The flag after the scope says whether a cell of blanks counts as empty.
         s.All = {true, "A", {"1", false, {}, true}, false};
       },
       "A,E,N\nA,N,E\n"},
      {"a blank cell is neither empty nor filled", "a,  \n",
       [](TMorvelObj& j) {
         // The second cell holds two blanks. With the blank flag off neither sub-action takes it,
         // so it comes out as it was.
         auto& s = j.CSVActions.ReplaceFields;
         s.Action = true;
         s.NotEmpty = {true, "N", EveryCell(), false};
         s.Empty = {true, "E", EveryCell(), false};
       },
       "N,  \n"},
      {"blank counts as empty when asked", "a,  \n",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.ReplaceFields;
         s.Action = true;
         s.Empty = {true, "E", EveryCell(), true};
       },
       "a,E\n"},
      {"an empty text empties nothing", "a,b\n",
       [](TMorvelObj& j) {
         // An empty replacement leaves the cells alone, so this action cannot be used to clear
         // them.
         auto& s = j.CSVActions.ReplaceFields;
         s.Action = true;
         s.All = {true, "", EveryCell(), false};
       },
       "a,b\n"},
      {"rows beyond the table choose nothing", "a,b\nc,d\n",
       [](TMorvelObj& j) {
         // The table has two rows, so 7-9 selects none; the range is not pulled back to the last
         // row.
         auto& s = j.CSVActions.ReplaceFields;
         s.Action = true;
         s.All = {true, "X", {"2", false, "7-9", false}, false};
       },
       "a,b\nc,d\n"},
  };
  Check(cases);
}

TEST_F(TableActionsTest, ReplaceAndDeleteInFields) {
  // Returns a setter for one scope. The scope is captured by value, because the setter is called
  // later, after this call has ended.
  const auto replace = [](TCellScope scope) {
    return [scope](TMorvelObj& j) {
      auto& s = j.CSVActions.ReplaceInFields;
      s.Action = true;
      s.Replace.SearchFor = "a";
      s.Replace.ReplaceWith = "x";
      s.Scope = scope;
    };
  };
  // "A" survives all the replace rows, so the search is case-sensitive by default. A range that
  // starts inside the table is cut to its size (1-2000000000 becomes columns 1 and 2), while one
  // that starts beyond it, such as rows 5-1000000000, selects nothing.
  const Case cases[] = {
      {"every cell", "aa,ba\nca,A\n", replace(EveryCell()), "xx,bx\ncx,A\n"},
      {"no column, columns-all off", "aa,ba\nca,A\n", replace({"", false, "", true}), "aa,ba\nca,A\n"},
      {"one column, every row", "aa,ba\nca,A\n", replace({"2", false, "", true}), "aa,bx\nca,A\n"},
      {"one cell", "aa,ba\nca,A\n", replace({"1", false, "2", false}), "aa,ba\ncx,A\n"},
      {"rows beyond the table", "aa,ba\nca,A\n", replace({"1", false, "5-1000000000", false}), "aa,ba\nca,A\n"},
      {"huge column range clamped", "aa,ba\nca,A\n", replace({"1-2000000000", false, "1", false}), "xx,bx\nca,A\n"},
      {"delete, case ignored", "aAb,A\n",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.DeleteText;
         s.Action = true;
         s.Text = "a";
         // With case ignored, "aAb" loses both letters and becomes "b", and "A" becomes an empty
         // cell.
         s.Options.CaseSensitive = false;
         s.Scope = EveryCell();
       },
       "b,\n"},
      {"delete as code points", "aAb,A\n",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.DeleteText;
         s.Action = true;
         // Read as a decimal code point, 65 is "A". The lower-case letter stays, so "aAb" gives
         // "ab"; taken as plain text, "65" would match nothing here.
         s.Text = "65";
         s.CodePoints = true;
         s.Scope = EveryCell();
       },
       "ab,\n"},
  };
  Check(cases);
}

TEST_F(TableActionsTest, TrimCaseInsertPrependAppend) {
  const Case cases[] = {
      {"white space left on its own All flags", " a , b \n",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.Trim;
         s.Action = true;
         s.WhiteSpaceLeft = {true, EveryCell()};
       },
       "a ,b \n"},
      {"white space right on its own All flags", " a , b \n",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.Trim;
         s.Action = true;
         s.WhiteSpaceRight = {true, EveryCell()};
       },
       " a, b\n"},
      {"white space both sides, every cell", " a , b \n",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.Trim;
         s.Action = true;
         s.WhiteSpaceLeft = {true, EveryCell()};
         s.WhiteSpaceRight = {true, EveryCell()};
       },
       "a,b\n"},
      {"a scope without its switch trims nothing", " a , b \n",
       [](TMorvelObj& j) {
         // Each half lacks one thing: the left trim has a scope but its switch is off, and the
         // right one is switched on but removes 0 characters.
         auto& s = j.CSVActions.Trim;
         s.Action = true;
         s.WhiteSpaceLeft = {false, EveryCell()};
         s.NumberOfCharsRight = {true, 0, EveryCell()};
       },
       " a , b \n"},
      {"white space right, second column", " a , b \n",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.Trim;
         s.Action = true;
         s.WhiteSpaceRight = {true, {"2", false, "", true}};
       },
       " a , b\n"},
      {"characters and till-text", "abcdef,k=v\n",
       [](TMorvelObj& j) {
         // Column 1 loses two characters, "abcdef" to "cdef". Column 2 is cut up to the first "=",
         // which itself stays, so "k=v" gives "=v".
         auto& s = j.CSVActions.Trim;
         s.Action = true;
         s.NumberOfCharsLeft = {true, 2, {"1", false, "", true}};
         s.TillTextLeft.On = true;
         s.TillTextLeft.Text = "=";
         s.TillTextLeft.Scope = {"2", false, "", true};
       },
       "cdef,=v\n"},
      {"upper case then first letter", "ab cd,EF\n",
       [](TMorvelObj& j) {
         // Lower case is applied before the first letter is raised: "ab cd" ends as "Ab cd". In
         // the opposite order the raised letter would be lowered again.
         auto& s = j.CSVActions.Writing;
         s.Action = true;
         s.LowerCase = {true, EveryCell()};
         s.UpperCaseFirst = {true, {"1", false, "", true}};
       },
       "Ab cd,ef\n"},
      {"insert at 2, prepend and append", "abc,xyz\n",
       [](TMorvelObj& j) {
         // Insert runs before Prepend, and positions count from 1: "abc" becomes "a-bc" and then
         // "<a-bc". With Prepend first, position 2 would fall before the "a". Append is limited to
         // column 2 of row 1.
         auto& a = j.CSVActions;
         a.Insert = {true, "-", 2, false, {"1", false, "", true}};
         a.Prepend = {true, "<", EveryCell()};
         a.Append = {true, ">", {"2", false, "1", false}};
       },
       "<a-bc,<xyz>\n"},
      {"insert at position 0 inserts nothing", "abc\n",
       [](TMorvelObj& j) { j.CSVActions.Insert = {true, "-", 0, false, EveryCell()}; }, "abc\n"},
  };
  Check(cases);
}

TEST_F(TableActionsTest, CalculationsAndNumbers) {
  const auto calc = [](std::int32_t op, double value, TCellScope scope) {
    return [=](TMorvelObj& j) {
      auto& s = j.CSVActions.Calculations;
      s.Action = true;
      // As the rows show, 1 adds (1.25 + 0.5 = 1.75), 3 multiplies (6 * 2 = 12) and 4 divides. A
      // division by 0 and the unassigned operator 5 leave the cells as they are, and so does a
      // cell that is not a number.
      s.Operator = op;
      s.Value = value;
      s.Scope = scope;
    };
  };
  // The all-columns flag decides when the list is empty: set, it takes every column; not set, no
  // column is chosen.
  const Case cases[] = {
      {"divide by 0 changes nothing", "6,x\n", calc(4, 0, EveryCell()), "6,x\n"},
      {"operator 5 does nothing", "6,x\n", calc(5, 2, EveryCell()), "6,x\n"},
      {"add a fraction, text stays", "6,x\n1.25,y\n", calc(1, 0.5, {"1", false, "", true}), "6.5,x\n1.75,y\n"},
      {"columns-all with an empty list", "6,3\n", calc(3, 2, {"", true, "", true}), "12,6\n"},
      {"no column chosen", "6,3\n", calc(3, 2, {"", false, "", true}), "6,3\n"},
      {"number format", "1234.5,x\n",
       [](TMorvelObj& j) {
         auto& s = j.CSVActions.NumberFormat;
         s.Action = true;
         // The formatted number contains the field separator, so the written cell is put in
         // quotes. "x" is not a number and passes through unformatted.
         s.Format = "#,##0.00";
         s.Scope = EveryCell();
       },
       "\"1,234.50\",x\n"},
  };
  Check(cases);
}

TEST_F(TableActionsTest, Columns) {
  // For added columns each line of the text fills one row: "a\nb" over three rows leaves the third
  // cell empty, or starts again at "a" when repeated. A position named twice adds one column.
  // Position -1 puts a copied column at the end. The last flag of the column order decides whether
  // columns missing from the list are dropped, as "c" is in "2,1".
  const Case cases[] = {
      {"add a column without positions", "1\n2\n3\n",
       [](TMorvelObj& j) { j.CSVActions.AddColumns = {true, "a\nb", false, ""}; }, "1,a\n2,b\n3,\n"},
      {"add a column, repeated", "1\n2\n3\n",
       [](TMorvelObj& j) { j.CSVActions.AddColumns = {true, "a\r\nb", true, ""}; }, "1,a\n2,b\n3,a\n"},
      {"add columns at 1 and 1 again", "1\n2\n",
       [](TMorvelObj& j) { j.CSVActions.AddColumns = {true, "a", true, "1,1"}; }, "a,1\na,2\n"},
      {"delete columns, huge range clamped", "a,b,c\n",
       [](TMorvelObj& j) { j.CSVActions.DeleteColumns = {true, "2-2000000000"}; }, "a\n"},
      {"copy a column to the front", "a,b,c\n",
       [](TMorvelObj& j) { j.CSVActions.CopyColumns = {true, "3", "1"}; }, "c,a,b,c\n"},
      {"copy a column to the end", "a,b,c\n",
       [](TMorvelObj& j) { j.CSVActions.CopyColumns = {true, "1", "-1"}; }, "a,b,c,a\n"},
      {"order 2,1, others dropped", "a,b,c\nd,e,f\n",
       [](TMorvelObj& j) { j.CSVActions.ChangeColumnOrder = {true, "2,1", true}; }, "b,a\ne,d\n"},
      {"order 2,1, others kept", "a,b,c\n",
       [](TMorvelObj& j) { j.CSVActions.ChangeColumnOrder = {true, "2,1", false}; }, "b,a,c\n"},
  };
  Check(cases);
}

TEST_F(TableActionsTest, RotateAndMirror) {
  const char* table = "a,b\nc,d\n";
  const auto rotate = [](std::int32_t degrees, bool h, bool v) {
    return [=](TMorvelObj& j) { j.CSVActions.RotateMirror = {true, degrees, h, v}; };
  };
  // The mirrored table is taken from a run at 0 degrees and just required to differ from the
  // input; the next check uses it as its reference.
  const std::string mirrored = Convert(table, rotate(0, false, true));
  EXPECT_NE(mirrored, table);
  // 45 degrees is no rotation that is carried out, yet the mirror flag set beside it still takes
  // effect; without that flag the table stays as it was.
  EXPECT_EQ(Convert(table, rotate(45, false, true)), mirrored);
  EXPECT_EQ(Convert(table, rotate(45, false, false)), table);
  // A half turn reverses the order of the rows and of the cells in each row, so "d" comes first.
  EXPECT_EQ(Convert(table, rotate(180, false, false)), "d,c\nb,a\n");
}

TEST_F(TableActionsTest, Sort) {
  // A null rows pointer means no limitation at all, which differs from a limitation whose list
  // selects little.
  const auto sort = [](std::int32_t column, TSortingOrderType order, const char* rows) {
    return [=](TMorvelObj& j) {
      auto& s = j.CSVActions.Sort;
      s.Action = true;
      s.Column = column;
      s.Direction = order;
      s.RowLimitationActive = rows != nullptr;
      if (rows) s.RowLimitation = rows;
    };
  };
  const char* table = "e\nd\nc\nb\na\n";
  // Listed rows are sorted among themselves and put back into the same places. Rows 2-4 of
  // e,d,c,b,a hold d,c,b and become b,c,d, while e and a stay; 4-2 means the same. A lone "4" runs
  // from row 4 to the end, and "1,3,5" sorts e,c,a into places 1, 3 and 5. A range or list of one
  // row changes nothing.
  const Case cases[] = {
      {"column 0 sorts nothing", table, sort(0, soAscending, nullptr), table},
      {"column beyond the first row", table, sort(2, soAscending, nullptr), table},
      {"keep sorts nothing", table, sort(1, soKeep, nullptr), table},
      {"all rows", table, sort(1, soAscending, nullptr), "a\nb\nc\nd\ne\n"},
      {"rows 2-4", table, sort(1, soAscending, "2-4"), "e\nb\nc\nd\na\n"},
      {"rows 4-2", table, sort(1, soAscending, "4-2"), "e\nb\nc\nd\na\n"},
      {"rows 3-3", table, sort(1, soAscending, "3-3"), table},
      {"rows 1-1", table, sort(1, soAscending, "1-1"), table},
      {"from row 4", table, sort(1, soAscending, "4"), "e\nd\nc\na\nb\n"},
      {"rows 1,3,5 among themselves", table, sort(1, soAscending, "1,3,5"), "a\nd\nc\nb\ne\n"},
      {"a single listed row", table, sort(1, soAscending, "2;"), table},
      {"descending", "a\nc\nb\n", sort(1, soDescending, nullptr), "c\nb\na\n"},
      {"key from the third character", "xxc\nyya\nzzb\n",
       [&](TMorvelObj& j) {
         // Runs the plain ascending setter first and then adds the key start. The blanks around 3
         // are ignored, so the keys are "c", "a" and "b" from the third character on.
         sort(1, soAscending, nullptr)(j);
         j.CSVActions.Sort.FromActive = true;
         j.CSVActions.Sort.From = " 3 ";
       },
       "yya\nzzb\nxxc\n"},
      {"key from a text", "1:c\n2:a\n3:b\n",
       [&](TMorvelObj& j) {
         // A key start that is not a number is searched for in the cell, so the order follows "c",
         // "a" and "b" after the colon and not the leading digits.
         sort(1, soAscending, nullptr)(j);
         j.CSVActions.Sort.FromActive = true;
         j.CSVActions.Sort.From = ":";
       },
       "2:a\n3:b\n1:c\n"},
  };
  Check(cases);
}

TEST_F(TableActionsTest, ChangeFormat) {
  const std::string out = Convert("a;b;c\n1;2;3\n", [](TMorvelObj& j) {
    j.CSVActions.ChangeFormat = true;
    // Just the separator for writing is set; the semicolon of the input is left for the job to
    // find when it reads the table.
    j.CSVParams().FieldSeparator().Write().SetParamStr("comma");
  });
  EXPECT_EQ(out, "a,b,c\n1,2,3\n");
}

// --- document tree ------------------------------------------------------------------------------

TEST_F(TableActionsTest, XmlReplaceDeleteTrim) {
  // Attribute values and inner texts both contain the letters and blanks that the cases work on,
  // so a change made in the wrong place shows in the result.
  const char* doc = "<r><a k=\"Va\">Alpha</a><b k=\" x \">  beta  </b></r>";
  const Case cases[] = {
      {"replace in every inner text", doc,
       [](TMorvelObj& j) {
         // No scope is set, and every inner text is still searched, so that is the default.
         // "Alpha" becomes "Alph4": the capital stays, and so does the "a" in the attribute value
         // "Va".
         auto& s = j.XMLActions.ReplaceInInnerText;
         s.Action = true;
         s.Replace.SearchFor = "a";
         s.Replace.ReplaceWith = "4";
       },
       "<r><a k=\"Va\">Alph4</a><b k=\" x \">  bet4  </b></r>"},
      {"replace in selected inner texts", doc,
       [](TMorvelObj& j) {
         auto& s = j.XMLActions.ReplaceInInnerText;
         s.Action = true;
         s.Replace.SearchFor = "a";
         s.Replace.ReplaceWith = "4";
         // The scope is a selector followed by the flag for all elements. With "b" and the flag
         // off, "Alpha" keeps its last letter.
         s.Scope = {"b", false};
       },
       "<r><a k=\"Va\">Alpha</a><b k=\" x \">  bet4  </b></r>"},
      {"tag names and attribute values", doc,
       [](TMorvelObj& j) {
         // Renaming "b" to "c" changes the opening and the closing tag together. Attribute values
         // are a separate action with its own scope, here all attributes.
         auto& t = j.XMLActions.ReplaceInTagNames;
         t.Action = true;
         t.Replace.SearchFor = "b";
         t.Replace.ReplaceWith = "c";
         auto& v = j.XMLActions.ReplaceInAttributeValues;
         v.Action = true;
         v.Replace.SearchFor = "V";
         v.Replace.ReplaceWith = "W";
         v.Scope.AttributesAll = true;
       },
       "<r><a k=\"Wa\">Alpha</a><c k=\" x \">  beta  </c></r>"},
      {"delete text from inner texts", doc,
       [](TMorvelObj& j) {
         auto& d = j.XMLActions.DeleteText;
         d.Action = true;
         // The switch and the All flag are both set: the first turns the part for inner texts on,
         // the second says which elements it covers.
         d.From.InnerText.On = true;
         d.From.InnerText.Text = "a";
         d.From.InnerText.All = true;
       },
       "<r><a k=\"Va\">Alph</a><b k=\" x \">  bet  </b></r>"},
      {"delete elements by selector", doc,
       [](TMorvelObj& j) {
         j.XMLActions.DeleteElements.Action = true;
         j.XMLActions.DeleteElements.MatchingSelector = "a";
       },
       "<r><b k=\" x \">  beta  </b></r>"},
      {"delete attributes everywhere", doc,
       [](TMorvelObj& j) {
         j.XMLActions.DeleteAttributes.Action = true;
         j.XMLActions.DeleteAttributes.Scope.AttributesAll = true;
       },
       "<r><a>Alpha</a><b>  beta  </b></r>"},
      {"white space both ends, one selector", doc,
       [](TMorvelObj& j) {
         // Both ends are separate switches with their own selector. Attribute values have just the
         // left one on, so " x " keeps its trailing blank.
         auto& t = j.XMLActions.Trim;
         t.Action = true;
         t.InnerTextWhiteSpaceLeft.On = true;
         t.InnerTextWhiteSpaceLeft.Selector = "b";
         t.InnerTextWhiteSpaceRight.On = true;
         t.InnerTextWhiteSpaceRight.Selector = "b";
         t.AttributeValuesWhiteSpaceLeft.On = true;
         t.AttributeValuesWhiteSpaceLeft.AttributesAll = true;
       },
       "<r><a k=\"Va\">Alpha</a><b k=\"x \">beta</b></r>"},
      {"till-text right ignoring diacritics only there", "<r><p>x\xC3\xA9y</p><q>a=b</q></r>",
       [](TMorvelObj& j) {
         // With diacritics ignored, "e" finds the accented letter in "x\xC3\xA9y". Include is off,
         // and the cut from the right takes the found letter as well as the "y", leaving "x". The
         // q element is outside the selector.
         auto& t = j.XMLActions.Trim;
         t.Action = true;
         t.InnerTextTillTextRight.On = true;
         t.InnerTextTillTextRight.Text = "e";
         t.InnerTextTillTextRight.IgnoreDiacritics = true;
         t.InnerTextTillTextRight.Include = false;
         t.InnerTextTillTextRight.Selector = "p";
       },
       "<r><p>x</p><q>a=b</q></r>"},
      {"characters at the right", doc,
       [](TMorvelObj& j) {
         auto& t = j.XMLActions.Trim;
         t.Action = true;
         t.InnerTextNumberOfCharsRight.On = true;
         t.InnerTextNumberOfCharsRight.Val = 2;
         t.InnerTextNumberOfCharsRight.Selector = "a";
       },
       "<r><a k=\"Va\">Alp</a><b k=\" x \">  beta  </b></r>"},
  };
  Check(cases);
}

TEST_F(TableActionsTest, XmlNothingChosenLeavesText) {
  // Not even markup: with nothing chosen the content is never parsed as a tree.
  const char* text = "<a>x</b> & y\n";
  TMorvelObj job;
  auto& s = job.XMLActions.ReplaceInInnerText;
  s.Action = true;
  s.Replace.SearchFor = "x";
  s.Replace.ReplaceWith = "z";
  // An empty selector with the flag for all elements off chooses nothing, even though the action
  // is on and its search text occurs.
  s.Scope = {"", false};
  const std::string in = dir_.File("in.txt");
  WriteBytes(in, text);
  ASSERT_TRUE(job.LoadFile(in));
  // The actions are run without a save, so that the form in which the job holds the content can be
  // looked at afterwards.
  ASSERT_TRUE(job.RunActions());
  EXPECT_EQ(job.Representation(), repText);
  EXPECT_EQ(job.WorkingText(), text);
}

TEST_F(TableActionsTest, XmlAddCaseNumbers) {
  const char* doc = "<r><p>1234.5</p><p>two</p></r>";
  // Binds the position alone; the rows show that 0 adds nothing and that 4 puts the new element
  // behind the existing content of each matching p.
  const auto add = [](std::int32_t position) {
    return [=](TMorvelObj& j) {
      auto& s = j.XMLActions.AddElements;
      s.Action = true;
      s.TagName = "n";
      s.InnerText = "v";
      s.Selector = "p";
      s.Position = position;
    };
  };
  const Case cases[] = {
      {"add at position 0 adds nothing", doc, add(0), doc},
      {"add as last child", doc, add(4), "<r><p>1234.5<n>v</n></p><p>two<n>v</n></p></r>"},
      {"add an attribute", doc,
       [](TMorvelObj& j) {
         auto& s = j.XMLActions.AddAttributes;
         s = {true, "id", "7", "p", false};
       },
       "<r><p id=\"7\">1234.5</p><p id=\"7\">two</p></r>"},
      {"upper case, then first letter last", "<r><p>ab cd</p></r>",
       [](TMorvelObj& j) {
         auto& w = j.XMLActions.Writing;
         // The order of these assignments does not matter. Lower case is applied first and the
         // first letter raised afterwards, giving "Ab cd"; the tag names are changed on their own.
         w.Action = true;
         w.Of.InnerText.UpperCaseFirst.On = true;
         w.Of.InnerText.LowerCase.On = true;
         w.Of.TagNames.UpperCase.On = true;
       },
       "<R><P>Ab cd</P></R>"},
      {"number format of inner texts", doc,
       [](TMorvelObj& j) {
         auto& n = j.XMLActions.NumberFormat;
         n.Action = true;
         n.InnerText.On = true;
         // "1234.5" is padded to two decimals, while "two" is not a number and stays.
         n.InnerText.Format = "0.00";
       },
       "<r><p>1234.50</p><p>two</p></r>"},
      {"prepend, append, insert", "<r><p k=\"ab\">cd</p></r>",
       [](TMorvelObj& j) {
         // The inner text and the attribute value are changed apart from each other: "cd" gets "["
         // in front, and "ab" gets "-" before its second character and "!" at the end, giving
         // "a-b!".
         auto& x = j.XMLActions;
         x.Prepend.Action = true;
         x.Prepend.To.InnerText.On = true;
         x.Prepend.To.InnerText.Text = "[";
         x.Prepend.To.InnerText.All = true;
         x.Append.Action = true;
         x.Append.To.AttributeValues.On = true;
         x.Append.To.AttributeValues.Text = "!";
         x.Append.To.AttributeValues.AttributesAll = true;
         x.InsertText.Action = true;
         x.InsertText.To.AttributeValues.On = true;
         x.InsertText.To.AttributeValues.Text = "-";
         x.InsertText.To.AttributeValues.Position = 2;
         x.InsertText.To.AttributeValues.Attributes = "k";
       },
       "<r><p k=\"a-b!\">[cd</p></r>"},
  };
  Check(cases);
}

TEST_F(TableActionsTest, XmlTillTextOfEightBytesIsNotExpanded) {
  // "%ref:ab%" is 8 bytes: taken as it stands, so the trim cuts up to it (and keeps it).
  const auto trim = [](const char* text) {
    return [=](TMorvelObj& j) {
      // Placeholders are expanded only with references active, so without this the length of the
      // text would make no difference. The second text below has 12 bytes and is therefore
      // expanded.
      j.ReferencesActive = true;
      auto& t = j.XMLActions.Trim;
      t.Action = true;
      t.InnerTextTillTextLeft.On = true;
      t.InnerTextTillTextLeft.Text = text;
      t.InnerTextTillTextLeft.All = true;
    };
  };
  EXPECT_EQ(Convert("<r><p>x%ref:ab%y</p></r>", trim("%ref:ab%")), "<r><p>%ref:ab%y</p></r>");
  // Longer ones are expanded first: this one becomes another text that the cell lacks.
  EXPECT_EQ(Convert("<r><p>x%ref:word=1%y</p></r>", trim("%ref:word=1%")), "<r><p>x%ref:word=1%y</p></r>");
}

TEST_F(TableActionsTest, MatchPlaceholdersGoThroughTheEditHandlers) {
  // The group catches the digits, and the template hands them on to be raised by 1, so "22"
  // becomes "23". The same settings serve all the rows, which differ in where they are applied and
  // in whether references are on.
  const TEditReplaceSettings increment{"(\\d+)", "%ref:regmatch=$1>inc=1%", true, false, false, false, true};
  const Case cases[] = {
      {"cells of the second column", "a1,b22\nc3,d4\n",
       [=](TMorvelObj& j) {
         // The scope is column 2 in every row, so the digits in "a1" and "c3" stay while "d4"
         // becomes "d5".
         j.ReferencesActive = true;
         auto& s = j.CSVActions.ReplaceInFields;
         s.Action = true;
         s.Replace = increment;
         s.Scope = {"2", false, "", true};
       },
       "a1,b23\nc3,d5\n"},
      {"without references the template is an ordinary replacement", "a1\n",
       [=](TMorvelObj& j) {
         // References are left off here. The template then acts as a normal regular expression
         // replacement: $1 turns into the matched "1" and the rest is written literally.
         auto& s = j.CSVActions.ReplaceInFields;
         s.Action = true;
         s.Replace = increment;
         s.Scope = EveryCell();
       },
       "a%ref:regmatch=1>inc=1%\n"},
      {"inner texts", "<r><p k=\"5\">7</p></r>",
       [=](TMorvelObj& j) {
         j.ReferencesActive = true;
         auto& s = j.XMLActions.ReplaceInInnerText;
         s.Action = true;
         s.Replace = increment;
       },
       "<r><p k=\"5\">8</p></r>"},
      {"attribute values", "<r><p k=\"5\">7</p></r>",
       [=](TMorvelObj& j) {
         // The counterpart of the row before: the attribute value goes from 5 to 6, and the inner
         // text 7 is left alone.
         j.ReferencesActive = true;
         auto& s = j.XMLActions.ReplaceInAttributeValues;
         s.Action = true;
         s.Replace = increment;
         s.Scope.AttributesAll = true;
       },
       "<r><p k=\"6\">7</p></r>"},
  };
  Check(cases);
}

// --- table exports ------------------------------------------------------------------------------

TEST_F(TableActionsTest, Exports) {
  // The second field reads as a, a quote, b, a backslash and c once its CSV quoting is undone, so
  // it holds two characters that need escaping in an SQL string. Both come out doubled.
  const char* table = "id,name\n1,\"a\"\"b\\c\"\n";
  // Types outside the known ones behave differently by format: XML types 0 and 3 give an empty
  // output, while SQL type 0 passes the table through. The designated initialisers leave the
  // members they do not name at their defaults.
  const Case cases[] = {
      {"XML type 0", table, [](TMorvelObj& j) { j.FormatCSV = {.ActionToXML = true, .XMLType = 0}; }, ""},
      {"XML type 3", table, [](TMorvelObj& j) { j.FormatCSV = {.ActionToXML = true, .XMLType = 3}; }, ""},
      {"SQL type 0 leaves the text", table, [](TMorvelObj& j) { j.FormatCSV = {.ActionToSQL = true, .SQLType = 0}; },
       table},
      {"SQL insert with safe values", table, [](TMorvelObj& j) { j.FormatCSV = {.ActionToSQL = true}; },
       "INSERT INTO `table` (`id`, `name`) VALUES (\"1\", \"a\"\"b\\\\c\");\n"},
      {"HTML without line breaks", "a\n",
       [](TMorvelObj& j) { j.FormatCSV = {.ActionToHTML = true, .HTMLLineBreaks = false}; },
       "<table><tr><td>a</td></tr></table>"},
  };
  Check(cases);
}

TEST_F(TableActionsTest, HtmlThenSqlAndXmlThenTreeActions) {
  const std::string html = Convert("a,b\n", [](TMorvelObj& j) { j.FormatCSV = {.ActionToHTML = true}; });
  // Line breaks are on by default in the HTML export; the case that switches them off is among the
  // exports above.
  EXPECT_NE(html.find('\n'), std::string::npos);
  // The SQL is made from the HTML text read as a table.
  const std::string both =
      Convert("a,b\n", [](TMorvelObj& j) { j.FormatCSV = {.ActionToHTML = true, .ActionToSQL = true, .SQLType = 2}; });
  // Both exports are on, and HTML goes first: the tag turns up inside the SQL, whose statement
  // begins the output. rfind with position 0 matches at the very start or not at all.
  EXPECT_NE(both.find("<table>"), std::string::npos) << both;
  EXPECT_EQ(both.rfind("INSERT INTO", 0), 0u) << both;

  // The tree actions of the same run work on the XML made from the table.
  const std::string xml = Convert("name\nann\n", [](TMorvelObj& j) {
    // Without structuring white space the row is one unbroken string and can be searched for as
    // such. The first table row gives the element name, which stays in lower case because just the
    // inner text is raised.
    j.FormatCSV = {.ActionToXML = true, .XMLInsertStructuringWhitespace = false};
    auto& w = j.XMLActions.Writing;
    w.Action = true;
    w.Of.InnerText.UpperCase.On = true;
  });
  EXPECT_NE(xml.find("<row><name>ANN</name></row>"), std::string::npos) << xml;
}

TEST_F(TableActionsTest, LargeFileIsNotStreamedPastTheActions) {
  // 2000 rows of 4 bytes make 8000 bytes, well above the threshold of 64 set below. The export
  // must still see the whole table.
  std::string content;
  for (int i = 0; i < 2000; ++i) content += "a,b\n";
  const std::string out = Convert(content, [](TMorvelObj& j) {
    j.StreamFromBytes = 64;
    j.FormatCSV = {.ActionToSQL = true, .SQLType = 2};
  });
  EXPECT_EQ(out.rfind("INSERT INTO", 0), 0u);
  // The markup is 15 bytes long, so the 200 blanks after it are what lifts the document above the
  // threshold.
  const std::string tree = Convert("<r><p>a</p></r>" + std::string(200, ' '), [](TMorvelObj& j) {
    j.StreamFromBytes = 64;
    j.XMLActions.DeleteElements = {true, "p", false, false};
  });
  EXPECT_EQ(tree.find("<p>"), std::string::npos) << tree;
}

// Tree actions on a page too large for the document tree fail with the reason (nothing is
// written), instead of doing nothing; the page is refused before its tree is built.
TEST_F(TableActionsTest, TreeActionsOnAPageTooLargeForTheTreeFailWithTheReason) {
  std::string page = "<html><body>";
  while (page.size() < (std::size_t{1} << 20)) page += "<p><a href=\"x\">link</a> text</p>\n";
  page += "</body></html>";
  // The bound is shared by the whole process. The destructor puts it back to 0 even when an ASSERT
  // leaves the test early, so the tests after this one are not affected.
  struct BoundScope {
    explicit BoundScope(std::uint64_t bytes) { SetDocumentTreeMemoryBound(bytes); }
    ~BoundScope() { SetDocumentTreeMemoryBound(0); }
  };
  // Takes the two sides of the limit: one byte below the estimate must be refused, and exactly the
  // estimate must be accepted.
  for (const std::uint64_t bound : {DocumentTreeMemoryEstimate(page) - 1, DocumentTreeMemoryEstimate(page)}) {
    const BoundScope scope(bound);
    TMorvelObj job;
    job.XMLActions.DeleteElements.Action = true;
    job.XMLActions.DeleteElements.MatchingSelector = "a";
    const std::string in = dir_.File("page.html");
    const std::string out = dir_.File("out.html");
    // Removes any output left in the folder, so that the existence check at the end speaks about
    // this run alone.
    std::remove(out.c_str());
    WriteBytes(in, page);
    ASSERT_TRUE(job.LoadFile(in));
    const TConversionResult result = job.SaveFile(out);
    if (bound == DocumentTreeMemoryEstimate(page)) {
      EXPECT_EQ(result, crWrittenWithChanges);
      // At the exact bound the tree is built and the action carried out, so no link element may be
      // left in the output.
      EXPECT_EQ(ReadBytes(out).find("<a "), std::string::npos);
      continue;
    }
    EXPECT_EQ(result, crActionsFailed);
    // The page grows until it reaches 2 to the power of 20 bytes and goes just slightly beyond,
    // which the message gives as 1 MiB.
    EXPECT_TRUE(job.FailureReason.starts_with("the document (1 MiB) is too large for its tree")) << job.FailureReason;
    // A failed action must not leave even an empty output file behind.
    EXPECT_NE(::access(out.c_str(), F_OK), 0);
  }
}

}  // namespace table_actions_test
}  // namespace orv
