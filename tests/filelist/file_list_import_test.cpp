// Importing paths from tables, web pages, playlists and other list files, and the export
// command's question and error report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/test_util.h"
#include "documents/ods.h"
#include "documents/xlsx.h"
#include "documents/zip_builder.h"
#include "filelist/file_list.h"
#include "filelist/list_paths.h"
#include "filesearch/temp_tree.h"
#include "i18n/lang.h"

namespace orv {
namespace file_list_import_test {

using test::TempTree;

using test::Paths;

// ASCII text as UTF-16LE units, without byte order mark.
std::string Utf16LeUnits(std::string_view ascii) {
  std::string bytes;
  for (char c : ascii) bytes += std::string(1, c) + '\0';
  return bytes;
}

TEST(FileListImport, EachFormatGivesThePathsOfItsFixture) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("data/a.txt", "a");
  const std::string b = tree.File("data/b c.txt", "b");
  const std::string song = tree.File("music/song.mp3", "m");
  const TStrArray2D table = {{"name", "path"}, {"a", a}, {"note", "see " + b}, {"b", "  " + b + " "}};
  {
    TDocXLSXMinimal xlsx;
    xlsx.SetRows(table);
    ASSERT_TRUE(xlsx.SaveToFile(tree.Path("t.xlsx")));
    TDocODSMinimal ods;
    ods.SetRows(table);
    ASSERT_TRUE(ods.SaveToFile(tree.Path("t.ods")));
  }
  struct Case {
    std::string file;
    std::string content;  // empty: made above
    std::vector<std::string> paths;
  };
  const std::vector<Case> cases = {
      {"t.xlsx", "", {a, b}},
      {"t.ods", "", {a, b}},
      {"t.csv", "name,path\na," + a + "\nnote,see " + b + "\nb,\"" + b + "\"\n", {a, b}},
      {"t.tsv", "name\tpath\na\t" + a + "\nb\t" + b + "\n", {a, b}},
      // A quote inside a field is a character of it and hides none of the rows after it.
      {"inch.csv", "path,item\n" + a + ",Monitor 27\" wide\n" + b + ",x\n", {a, b}},
      {"apostrophes.csv", "name,path\nO'Brien," + a + "\nq,'s'\nr," + b + "\n", {a, b}},
      {"p.html",
       "<html><td>" + a + "</td><td>x " + b + "</td><a href=\"x\">file://" + tree.Path("data/b%20c.txt") +
           "</a></html>",
       {a, b}},
      {"p.HTM", "<p>" + a + "</p>", {a}},
      {"t.dif", "TABLE\n0,1\n\"\"\n1,0\n\"" + b + "\"\nBOT\n1,0\n\"" + a + "\"\n", {b, a}},
      {"music/l.m3u", "#EXTM3U\n#EXTINF:123,Artist - Title\nsong.mp3\n" + a + "\n\n", {song, a}},
      {"l.m3u8", "#EXTM3U\r\n" + song + "\r\n", {song}},
      {"l.emp", "1|2|3|4|5|6|7\n1|2|3|4|5|6|7|" + b + "|9\n", {b}},
      // The eighth field ends the line, or is empty.
      {"last.emp", "1|2|3|4|5|6|7|" + a + "\r\n1|2|3|4|5|6|7||" + b + "\r\n", {a}},
      // Lines end at CR, LF or CR LF; empty lines hold no path.
      {"cr.txt", a + "\r\r" + b, {a, b}},
      {"mixed.txt", b + "\n\r\n" + a + "\r\n", {b, a}},
      {"list.FileList", a + "\n", {a}},
      {"noext", "\n" + b + "\n", {b}},
  };
  for (const Case& c : cases) {
    const std::string file = c.content.empty() ? tree.Path(c.file) : tree.File(c.file, c.content);
    TFileListView list;
    EXPECT_TRUE(list.ImportFileList(file, true)) << c.file;
    EXPECT_EQ(Paths(list), c.paths) << c.file;
  }
}

// A line of a list is a path as it stands: blanks at its ends are part of the name, and a
// line that names nothing (a blank line too) is reported, never dropped or read as a name
// it does not hold.
TEST(FileListImport, ALineIsThePathItHolds) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string x = tree.File("x.txt", "x");
  const std::string lead = tree.File(" x.txt", "lead");
  const std::string trail = tree.File("y.txt ", "trail");
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> paths;
    std::vector<std::string> reported;  // the lines that name nothing (a relative one is
                                        // reported from the working folder)
  };
  const Case cases[] = {
      {"a blank before the name", tree.Path(" x.txt") + "\n", {lead}, {}},
      {"a blank after the name", tree.Path("y.txt ") + "\r\n", {trail}, {}},
      {"a tab before a listed name", "\t" + x + "\n", {}, {"/\t" + x}},
      {"names with blanks that are not there", tree.Path("y.txt") + "\n" + x + " \n", {},
       {tree.Path("y.txt"), x + " "}},
      {"a line of blanks", x + "\n   \n", {x}, {"/   "}},
      {"empty lines", "\n\n" + x + "\r\n\r\n", {x}, {}},
      // No path holds a NUL: the system would read the name only up to it.
      {"a NUL after a listed name", x + std::string("\0.bak\n", 6) + x + "\n", {x}, {x + std::string("\0.bak", 5)}},
      {"U+0000 in a UTF-16 list",
       "\xFF\xFE" + Utf16LeUnits(x + std::string("\0\n", 2)),
       {},
       {x + std::string("\0", 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = tree.File("l.filelist", c.content);
    TFileListView list;
    std::vector<std::string> reported;
    list.OnAddProblem = [&reported](const std::string& path, const std::string&) { reported.push_back(path); };
    EXPECT_TRUE(list.ImportFileList(file, true));
    EXPECT_TRUE(list.LastImportFailure.empty()) << list.LastImportFailure;
    EXPECT_EQ(Paths(list), c.paths);
    ASSERT_EQ(reported.size(), c.reported.size());
    for (std::size_t i = 0; i < reported.size(); ++i) EXPECT_TRUE(reported[i].ends_with(c.reported[i])) << reported[i];
  }
}

// A list of any format read in UTF-16 holding a unit that is no character: the path that
// holds it names no file, with a line (read as U+FFFD it would name another one, which here
// exists); its other paths are added.
TEST(FileListImport, APathWithAUnitThatIsNoCharacterNamesNoFile) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "a");
  const std::string fffdName = std::string("a\xEF\xBF\xBD") + "b.txt";
  const std::string fffd = tree.File(fffdName, "other");
  const std::string lone = Utf16LeUnits(tree.Path("a")) + std::string("\x00\xD8", 2) + Utf16LeUnits("b.txt");
  const auto wide = [](const std::string& ascii) { return "\xFF\xFE" + Utf16LeUnits(ascii); };
  const struct {
    const char* file;
    std::string content;
  } cases[] = {
      {"l.m3u", wide("#EXTM3U\n") + lone + Utf16LeUnits("\n" + a + "\n")},
      {"l.emp", wide("1|2|3|4|5|6|7|") + lone + Utf16LeUnits("\n1|2|3|4|5|6|7|" + a + "\n")},
      {"p.html", wide("<td>") + lone + Utf16LeUnits("</td><td>" + a + "</td>")},
      {"t.dif", wide("\"") + lone + Utf16LeUnits("\"\n\"" + a + "\"\n")},
      {"t.csv", wide("path\n") + lone + Utf16LeUnits("\n" + a + "\n")},
      {"t.tsv", wide("x\t") + lone + Utf16LeUnits("\nx\t" + a + "\n")},
      {"l.filelist", wide("") + lone + Utf16LeUnits("\n" + a + "\n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = tree.File(c.file, c.content);
    TFileListView list;
    std::vector<std::string> reported;
    list.OnAddProblem = [&reported](const std::string& path, const std::string& reason) {
      reported.push_back(path + ": " + reason);
    };
    EXPECT_TRUE(list.ImportFileList(file, true));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{a}));
    EXPECT_EQ(reported, (std::vector<std::string>{fffd + ": names no file: the list line holds units that are no "
                                                         "character"}));
  }
  TFileListView list;
  // U+FFFD itself in a list read without losses names that file.
  EXPECT_TRUE(list.ImportFileList(tree.File("u.m3u", fffd + "\n"), true));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{fffd}));
}

TEST(FileListImport, ImportOnlyAddsAndStopsAtAMissingFile) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "a");
  const std::string b = tree.File("b.txt", "b");
  // A path in a list is added as an entry; it is never opened or imported itself.
  const std::string inner = tree.File("inner.m3u", b + "\n");
  const std::string first = tree.File("first.txt", a + "\n" + inner + "\n");
  const std::string third = tree.File("third.txt", b + "\n");
  TFileListView list;
  EXPECT_FALSE(list.ImportFileLists({first, tree.Path("missing.csv"), third}, true));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{a, inner}));
  for (const char* missing : {"x.xlsx", "x.ods", "x.html", "x.m3u", "x.emp", "x.dif", "x.tsv"}) {
    EXPECT_FALSE(list.ImportFileList(tree.Path(missing), false)) << missing;
  }
}

// A web page shows a name as a browser does: its character references decoded (&apos; and
// the numbers 128 to 159 as windows-1252's characters among them). The page is
// written by Python's html module, as page writers escape "&", "<", ">", quotes and
// apostrophes; a name holding "&amp;" itself is escaped once more and read back as it is.
TEST(FileListImport, AWebPageNamesFilesAsABrowserShowsThem) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::vector<std::string> names = {"50% & more.txt", "a<b>c.txt", "say \"hi\".txt", "it's.txt", "x&amp;y.txt"};
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(tree.File("data/" + name, "x"));
  // By hand: numeric references in decimal and in either case of hexadecimal, a named one.
  const std::string cafe = tree.File("data/caf\xC3\xA9 \xE2\x82\xAC.txt", "x");
  const std::string dash = tree.File("data/a\xE2\x80\x93\x62 \xE2\x80\x9Cq\xE2\x80\x9D.txt", "x");
  const std::string folder = tree.Path("data/");
  const std::string page = "<table><tr><td>" + folder + "caf&#233; &euro;.txt</td></tr><tr><td>" + folder +
                           "caf&#xE9; &#X20AC;.txt</td></tr><tr><td>" + folder + "caf&#xe9 x.txt</td></tr><tr><td>" +
                           folder + "it&apos;s.txt</td></tr><tr><td>" + folder +
                           "a&#150;b &#x93;q&#148;.txt</td></tr></table>";
  TFileListView list;
  std::vector<std::string> reported;
  list.OnAddProblem = [&reported](const std::string& path, const std::string&) { reported.push_back(path); };
  EXPECT_TRUE(list.ImportFileList(tree.File("hand.html", page), true));
  EXPECT_EQ(Paths(list), (std::vector<std::string>{cafe, cafe, paths[3], dash}));
  // A reference without its ";" stays as written, and names no file.
  EXPECT_EQ(reported, std::vector<std::string>{folder + "caf&#xe9 x.txt"});

  if (!test::HaveTool("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::string script = tree.File(
      "write.py",
      "import html, sys\n"
      "rows = ''.join('<tr><td>' + html.escape(line.rstrip('\\n')) + '</td></tr>\\n' for line in sys.stdin)\n"
      "sys.stdout.write('<!DOCTYPE html><html><body><table>\\n' + rows + '</table></body></html>\\n')\n");
  std::string input;
  for (const std::string& path : paths) input += path + "\n";
  const std::string listed = tree.File("paths.txt", input);
  const std::string written = tree.Path("page.html");
  ASSERT_EQ(std::system(("python3 '" + script + "' < '" + listed + "' > '" + written + "'").c_str()), 0);
  const std::string html = test::ReadBytes(written);
  ASSERT_NE(html.find("50% &amp; more.txt"), std::string::npos) << html;
  ASSERT_NE(html.find("a&lt;b&gt;c.txt"), std::string::npos) << html;
  ASSERT_NE(html.find("x&amp;amp;y.txt"), std::string::npos) << html;
  TFileListView fromPython;
  EXPECT_TRUE(fromPython.ImportFileList(written, true));
  EXPECT_EQ(Paths(fromPython), paths);
}

// Lines of an imported list that were not added are named in one note at the end of the
// import, in the interface language, as a batch run reports each on stderr; a long list of
// them is cut with the number of the rest.
class NotingView : public TFileListViewView {
 public:
  std::vector<std::string> notes, errors;
  void ShowNote(const std::string& text) override { notes.push_back(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
};

class FileListImportNote : public ::testing::Test {
 protected:
  void TearDown() override { LoadLanguage(kLangIdEN); }
};

TEST_F(FileListImportNote, TheWindowNamesTheLinesThatWereNotAdded) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "a");
  const std::string missing = tree.Path("gone.txt");
  const std::string web = tree.File("p.html", "<td>" + tree.Path("nope &amp; never.txt") + "</td><td>" + a + "</td>");
  const std::string lines = tree.File("l.filelist", a + "\n" + missing + "\n");
  struct Case {
    TLanguageId language;
    const char* heading;
    const char* reason;
  };
  const Case cases[] = {
      {kLangIdEN, "These lines of the imported list were not added:", "No such file or folder"},
      {kLangIdDE, "Diese Zeilen der importierten Liste wurden nicht hinzugef\xC3\xBCgt:",
       "Datei oder Ordner nicht vorhanden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    LoadLanguage(c.language);
    TFileListViewSpr list;
    list.SetLanguage(c.language);
    NotingView view;
    list.SetView(&view);
    std::vector<std::string> reported;
    list.OnAddProblem = [&reported](const std::string& path, const std::string&) { reported.push_back(path); };
    EXPECT_TRUE(list.ImportFileLists({lines, web}, true));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{a, a}));
    EXPECT_EQ(reported, (std::vector<std::string>{missing, tree.Path("nope & never.txt")}));
    ASSERT_EQ(view.notes.size(), 1u);
    EXPECT_EQ(view.notes[0], std::string(c.heading) + "\n" + missing + ": " + c.reason + "\n" +
                                 tree.Path("nope & never.txt") + ": " + c.reason);
    EXPECT_TRUE(view.errors.empty());
  }

  // Every line added: no note. A list that cannot be read is an error, not a line.
  TFileListViewSpr list;
  NotingView view;
  list.SetView(&view);
  EXPECT_TRUE(list.ImportFileList(tree.File("ok.txt", a + "\n"), true));
  EXPECT_FALSE(list.ImportFileList(tree.File("bad.xlsx", "PK\x03\x04 not really"), true));
  EXPECT_TRUE(view.notes.empty());
  EXPECT_EQ(view.errors.size(), 1u);

  // Many lines: the first twenty, then how many more.
  std::string many;
  for (int i = 0; i < 25; ++i) many += tree.Path("missing-" + std::to_string(i) + ".txt") + "\n";
  EXPECT_TRUE(list.ImportFileList(tree.File("many.txt", many), true));
  ASSERT_EQ(view.notes.size(), 1u);
  const std::string& note = view.notes[0];
  EXPECT_NE(note.find("missing-19.txt: No such file or folder\nFurther lines not added: 5"), std::string::npos) << note;
  EXPECT_EQ(note.find("missing-20.txt"), std::string::npos);
  EXPECT_EQ(list.ImportProblemCount, 25);
}

// Notes what the list tells its view, in order.
class BracketView : public TFileListViewView {
 public:
  std::vector<std::string> calls;
  void RowCountChanged(std::int32_t count) override { calls.push_back("rows " + std::to_string(count)); }
  void StartReaders() override { calls.push_back("readers"); }
  void BeginViewUpdate() override { calls.push_back("begin"); }
  void EndViewUpdate() override { calls.push_back("end"); }
};

// Inside the bracket additions finish nothing; EndUpdate finishes them once (rows, the
// added positions, the readers) before the view's bracket closes. One EndUpdate ends two
// BeginUpdate calls. A playlist import is bracketed so, whatever its caller asks.
TEST(FileListImport, UpdateBracket) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "a");
  const std::string b = tree.File("b.txt", "b");
  TFileListView list;
  BracketView view;
  list.SetView(&view);
  std::vector<TIntArray> done;
  list.OnAddingDone = [&done](TFileListView&, const TIntArray& added) { done.push_back(added); };
  list.BeginUpdate();
  list.BeginUpdate();
  (void)list.AddFile(a, true);
  (void)list.AddFile(b, true);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"begin", "begin"}));
  EXPECT_TRUE(done.empty());
  list.EndUpdate();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"begin", "begin", "rows 2", "readers", "end"}));
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0], (TIntArray{0, 1}));
  // Not nested: additions after the one EndUpdate finish at once again.
  (void)list.AddFile(tree.File("c.txt", "c"), true);
  EXPECT_EQ(done.size(), 2u);

  view.calls.clear();
  done.clear();
  list.RemoveAll();
  view.calls.clear();
  const std::string playlist = tree.File("p.m3u", a + "\n" + b + "\n");
  EXPECT_TRUE(list.ImportFileList(playlist, false));
  EXPECT_EQ(view.calls, (std::vector<std::string>{"begin", "rows 2", "readers", "end"}));
  EXPECT_EQ(done.size(), 1u);
}

// A sheet with cells beyond its last column is imported with what could be placed, and the
// loss is named with the lines not added (the window's note, a batch run's report).
TEST(FileListImport, ASheetLoadedIncompletelyGivesWhatItHoldsAndSaysSo) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "a");
  // (The writers make no such sheets.)
  test::WriteBytes(tree.Path("wide.xlsx"), test::BuildZip({{"xl/worksheets/sheet1.xml",
                                                            "<worksheet><sheetData><row><c r=\"A1\" t=\"inlineStr\">"
                                                            "<is><t>" +
                                                                a +
                                                                "</t></is></c><c r=\"XFE1\"><v>1</v></c>"
                                                                "</row></sheetData></worksheet>"}}));
  test::WriteBytes(tree.Path("wide.ods"),
                   test::BuildZip({{"content.xml",
                                    "<office:document-content><office:body><office:spreadsheet><table:table>"
                                    "<table:table-row><table:table-cell><text:p>" +
                                        a +
                                        "</text:p></table:table-cell>"
                                        "<table:table-cell table:number-columns-repeated=\"16383\"/><table:table-cell>"
                                        "<text:p>1</text:p></table:table-cell></table:table-row></table:table>"
                                        "</office:spreadsheet></office:body></office:document-content>"}}));
  for (const char* name : {"wide.xlsx", "wide.ods"}) {
    const std::string file = tree.Path(name);
    TFileListView list;
    NotingView view;
    list.SetView(&view);
    std::vector<std::string> reported;
    list.OnAddProblem = [&reported](const std::string& path, const std::string& reason) {
      reported.push_back(path + ": " + reason);
    };
    EXPECT_TRUE(list.ImportFileList(file, true)) << name;
    EXPECT_EQ(Paths(list), (std::vector<std::string>{a})) << name;
    const std::string expected = file +
                                 ": the data could not be loaded completely: 1 cell beyond the last column (XFD) or "
                                 "row (1048576), or without a place, was left out";
    EXPECT_EQ(reported, (std::vector<std::string>{expected})) << name;
    EXPECT_EQ(list.ImportProblems, (TStrArray{expected})) << name;
    ASSERT_EQ(view.notes.size(), 1u) << name;
    EXPECT_TRUE(view.notes[0].ends_with("\n" + expected)) << view.notes[0];
    EXPECT_TRUE(view.errors.empty()) << name;
    EXPECT_TRUE(list.LastImportFailure.empty()) << name;
  }
}

class AnsweringView : public TFileListViewView {
 public:
  bool agree = false;
  int asked = 0;
  std::vector<std::string> errors;
  bool AskOverwrite(const std::string&) override {
    ++asked;
    return agree;
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
};

// A table that cannot be read adds nothing and says so, in the model and through the view,
// instead of ending in silence.
TEST(FileListImport, AnUnreadableTableIsReported) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string a = tree.File("a.txt", "a");
  struct Case {
    std::string file;
    std::string content;
    std::string reason;
    off_t size = -1;  // made this large (a hole) when not -1
  } cases[] = {
      {"bad.xlsx", "PK\x03\x04 not really", "not a ZIP archive"},
      {"bad.ods", "", "not a ZIP archive"},
      // Every row is padded to the widest: 3001 lines of 3001 cells from 12 kB.
      {"wide.csv",
       std::string(3000, ',') + "\n" +
           [] {
             std::string lines;
             for (int i = 0; i < 3000; ++i) lines += "x\n";
             return lines;
           }(),
       "the table holds more than 4194304 cells"},
      {"wide.tsv", std::string(3000, '\t') + "\n" + std::string(3000, '\n'), "the table holds more than 4194304 cells"},
      // Lists above 256 MiB are not read, in any format, and the error says so.
      {"big.filelist", "", "larger than 256 MiB", (off_t{256} << 20) + 1},
      {"big.txt", "", "larger than 256 MiB", off_t{1} << 30},
      {"big.csv", "", "larger than 256 MiB", (off_t{256} << 20) + 1},
      {"big.m3u", "", "larger than 256 MiB", (off_t{256} << 20) + 1},
  };
  for (const Case& c : cases) {
    const std::string file = tree.File(c.file, c.content);
    if (c.size >= 0) {
      ASSERT_EQ(::truncate(file.c_str(), c.size), 0);
    }
    TFileListView list;
    AnsweringView view;
    list.SetView(&view);
    EXPECT_FALSE(list.ImportFileList(file, true)) << c.file;
    EXPECT_EQ(list.GetFileCount(), 0) << c.file;
    EXPECT_NE(list.LastImportFailure.find(file + ": "), std::string::npos) << list.LastImportFailure;
    EXPECT_NE(list.LastImportFailure.find(c.reason), std::string::npos) << list.LastImportFailure;
    ASSERT_EQ(view.errors.size(), 1u) << c.file;
    EXPECT_NE(view.errors[0].find(list.LastImportFailure), std::string::npos) << view.errors[0];
  }
  // Among several files: the damaged tables are named in one error, the others are read.
  {
    const std::string b = tree.File("b.txt", "b");
    const std::string good1 = tree.File("one.csv", "path\n" + a + "\n");
    const std::string good2 = tree.File("two.txt", b + "\n");
    const std::string bad1 = tree.File("bad1.xlsx", "PK\x03\x04 not really");
    const std::string bad2 = tree.File("bad2.ods", "");
    TFileListView list;
    AnsweringView view;
    list.SetView(&view);
    EXPECT_FALSE(list.ImportFileLists({good1, bad1, bad2, good2}, true));
    EXPECT_EQ(Paths(list), (std::vector<std::string>{a, b}));
    ASSERT_EQ(list.ImportFailures.size(), 2u);
    EXPECT_EQ(list.ImportFailures[0].rfind(bad1 + ": ", 0), 0u) << list.ImportFailures[0];
    EXPECT_EQ(list.ImportFailures[1].rfind(bad2 + ": ", 0), 0u) << list.ImportFailures[1];
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_TRUE(view.errors[0].ends_with("\n" + list.ImportFailures[0] + "\n" + list.ImportFailures[1])) << view.errors[0];
    // All readable: no error, true.
    view.errors.clear();
    TFileListView again;
    again.SetView(&view);
    EXPECT_TRUE(again.ImportFileLists({good1, good2}, true));
    EXPECT_TRUE(again.ImportFailures.empty());
    EXPECT_TRUE(view.errors.empty());
  }
  // A readable sheet leaves no failure behind.
  TDocODSMinimal ods;
  ods.SetRows({{a}});
  ASSERT_TRUE(ods.SaveToFile(tree.Path("good.ods")));
  TFileListView list;
  EXPECT_TRUE(list.ImportFileList(tree.Path("good.ods"), true));
  EXPECT_TRUE(list.LastImportFailure.empty());
  EXPECT_EQ(Paths(list), (std::vector<std::string>{a}));
}

TEST(FileListExport, ReplacesAFileOnlyAfterTheQuestionAndReportsFailure) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  TFileListView list;
  AnsweringView view;
  list.SetView(&view);
  const std::string a = tree.File("a.txt", "a");
  (void)list.AddFile(a, true);
  const std::string target = tree.File("old.filelist", "old");
  EXPECT_FALSE(list.ExportFileListAsked(target));
  EXPECT_EQ(view.asked, 1);
  EXPECT_EQ(test::ReadBytes(target), "old");
  view.agree = true;
  EXPECT_TRUE(list.ExportFileListAsked(target));
  EXPECT_EQ(test::ReadBytes(target), a + "\r\n");
  EXPECT_TRUE(list.ExportFileListAsked(tree.Path("new.filelist")));  // no question for a new file
  EXPECT_EQ(view.asked, 2);
  EXPECT_TRUE(view.errors.empty());

  EXPECT_FALSE(list.ExportFileListAsked(a + "/x.filelist"));  // a file is no folder
  ASSERT_EQ(view.errors.size(), 1u);
  EXPECT_EQ(view.errors[0], "File could not be created.");
}

// A name is written as its bytes, whatever their encoding, and read back as the same name;
// a name holding a line break would come back as other names (here of other files): the
// export writes nothing, keeps the old list and names the entry.
TEST(FileListExport, ANameNoLineCanHoldWritesNoList) {
  TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string latin1 = tree.File("K\xF6ln.txt", "l");
  tree.File("a", "other");
  tree.File("b.txt", "other");
  const std::string target = tree.File("old.filelist", "old");
  TFileListView list;
  AnsweringView view;
  view.agree = true;
  list.SetView(&view);
  (void)list.AddFile(latin1, true);
  ASSERT_TRUE(list.ExportFileListAsked(target));
  EXPECT_EQ(test::Hex(test::ReadBytes(target)), test::Hex(latin1 + "\r\n"));
  TFileListView imported;
  EXPECT_TRUE(imported.ImportFileList(target, true));
  EXPECT_EQ(Paths(imported), (std::vector<std::string>{latin1}));

  for (const char* name : {"a\nb.txt", "a\rb.txt"}) {
    SCOPED_TRACE(test::Hex(name));
    const std::string odd = tree.File(name, "x");
    TFileListView withBreak;
    withBreak.SetView(&view);
    view.errors.clear();
    (void)withBreak.AddFile(latin1, true);
    (void)withBreak.AddFile(odd, true);
    EXPECT_FALSE(withBreak.ExportFileListAsked(target));
    EXPECT_EQ(test::ReadBytes(target), latin1 + "\r\n");
    EXPECT_EQ(view.errors, (std::vector<std::string>{"File could not be created.\n" + odd +
                                                     ": a name holding a line break is no line of a list; nothing was "
                                                     "written"}));
    EXPECT_FALSE(withBreak.ExportFileList(tree.Path("new.filelist")));
    EXPECT_EQ(::access(tree.Path("new.filelist").c_str(), F_OK), -1);
  }
}

}  // namespace file_list_import_test
}  // namespace orv
