// LIBS: filelist documents
// Tables, web pages and playlists come from anywhere: any content in any of their formats
// must import without a fault, add only existing paths, and add nothing a second time while
// duplicates are refused.
// Input: the first byte chooses the format (csv, tsv, xlsx, ods, html, dif, m3u, emp); the
// rest is the file, or for xlsx the worksheet XML, a NUL and the shared strings, and for ods
// the content XML, which the harness packs. "@/" stands for the scratch folder; inputs that
// could name anything outside it are not run.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "documents/csv_table.h"
#include "documents/ods.h"
#include "documents/xlsx.h"
#include "documents/zip.h"
#include "filelist/file_list.h"
#include "harness.h"
#include "textfiles/textfile.h"

namespace {

constexpr std::string_view kFormats[] = {"csv", "tsv", "xlsx", "ods", "html", "dif", "m3u", "emp"};

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  for (std::size_t pos = 0;;) {
    const std::size_t hit = text.find(from, pos);
    out.append(text.substr(pos, hit == std::string_view::npos ? std::string_view::npos : hit - pos));
    if (hit == std::string_view::npos) return out;
    out.append(to);
    pos = hit + from.size();
  }
}

// A text can only name places in the scratch folder: apart from the folder's own prefixes
// and "file://", it holds no "/" (with markup, a "/" that ends a tag or follows its "<" may
// stay: the web page and DIF readers never take a path next to "<" or ">"), no "..", and no
// percent escape that makes a "." or "/".
bool StaysInside(std::string_view text, bool markup = false) {
  const std::string folder = fuzz::ScratchFolder() + "/";
  const std::string sub = folder + "sub/";
  for (std::size_t i = 0; i < text.size();) {
    const std::string_view rest = text.substr(i);
    if (rest.starts_with(sub)) {
      i += sub.size();
    } else if (rest.starts_with(folder)) {
      i += folder.size();
    } else if (rest.starts_with("file://")) {
      i += 7;
    } else if (text[i] == '/' &&
               !(markup && ((i > 0 && text[i - 1] == '<') || (i + 1 < text.size() && text[i + 1] == '>')))) {
      return false;
    } else {
      ++i;
    }
  }
  if (text.find("..") != std::string_view::npos || text.find('~') != std::string_view::npos) return false;
  for (std::size_t pos = text.find("%2"); pos != std::string_view::npos; pos = text.find("%2", pos + 1)) {
    if (pos + 2 < text.size() && std::string_view("eEfF").find(text[pos + 2]) != std::string_view::npos) return false;
  }
  return true;
}

bool CellsStayInside(const orv::TStrArray2D& rows) {
  for (const orv::TStrArray& row : rows) {
    for (const std::string& cell : row) {
      if (!StaysInside(cell)) return false;
    }
  }
  return true;
}

// Packs the parts (entry name, text) as a package at target; false when it cannot be made.
bool Pack(const std::string& target, std::initializer_list<std::pair<const char*, std::string>> parts) {
  const std::string base = fuzz::ScratchFile("pkg");
  (void)::mkdir(base.c_str(), 0700);
  orv::TStrArray files;
  for (const auto& [name, text] : parts) {
    const std::string path = base + "/" + name;
    for (std::size_t slash = path.find('/', base.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      (void)::mkdir(path.substr(0, slash).c_str(), 0700);
    }
    if (!fuzz::WriteFile(path, text)) return false;
    files.push_back(path);
  }
  (void)::unlink(target.c_str());
  orv::TZipperFilelist zipper(target, files);
  zipper.SetBaseFolder(base);
  return zipper.Zip();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  const std::string_view format = kFormats[data[0] % std::size(kFormats)];
  const std::string body = ReplaceAll(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), "@/",
                                      fuzz::ScratchFolder() + "/");
  static const bool made = [] {
    (void)::mkdir(fuzz::ScratchFile("sub").c_str(), 0700);
    return fuzz::WriteFile(fuzz::ScratchFile("a.txt"), "a") && fuzz::WriteFile(fuzz::ScratchFile("sub/b.txt"), "b");
  }();
  if (!made) std::abort();
  const std::string file = fuzz::ScratchFile("input." + std::string(format));
  if (format == "xlsx") {
    const std::size_t cut = body.find('\0');
    const std::string sheet = body.substr(0, cut);
    const std::string shared = cut == std::string::npos ? std::string() : body.substr(cut + 1);
    if (!Pack(file, {{"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", shared}})) return 0;
    orv::TDocXLSXMinimal table;
    if (table.LoadFromFile(file) && !CellsStayInside(table.GetRows())) return 0;
  } else if (format == "ods") {
    if (!Pack(file, {{"content.xml", body}})) return 0;
    orv::TDocODSMinimal table;
    if (table.LoadFromFile(file) && !CellsStayInside(table.GetRows())) return 0;
  } else {
    // The bytes themselves, and the text as each reader decodes it.
    const bool markup = format == "html" || format == "dif";
    if (!StaysInside(body, markup) || !fuzz::WriteFile(file, body)) return 0;
    if (format == "csv" || format == "tsv") {
      orv::TDocCSV table;
      orv::TStrArray2D rows;
      if (table.LoadFromFile(file)) table.GetRows(rows);
      if (!CellsStayInside(rows)) return 0;
    } else if (!StaysInside(orv::LoadTextFile(file), markup)) {
      return 0;
    }
  }

  const fuzz::InFolder inScratch(fuzz::ScratchFolder());
  orv::TFileListView list;
  // Folders named in the input are neither entries nor searched, and list files are not
  // followed: only what the readers find is added.
  list.AddFilesFromFolders = false;
  list.AddFolders = false;
  list.AllowFileListImport = false;
  list.AllowDublicates = false;
  // A table that cannot be read is reported with its reason, never dropped in silence.
  fuzz::Check(list.ImportFileList(file, true) || !list.LastImportFailure.empty());
  const std::string inside = fuzz::ScratchFolder() + "/";
  for (const orv::TFileListViewItem& item : list.Items()) {
    fuzz::Check(item.Path.compare(0, inside.size(), inside) == 0);
    fuzz::Check(::access(item.Path.c_str(), F_OK) == 0);
    fuzz::Check(list.IsInList(item.Path));
  }
  // Every path found again is a duplicate now.
  const std::int32_t count = list.GetFileCount();
  // A table that cannot be read is reported with its reason, never dropped in silence.
  fuzz::Check(list.ImportFileList(file, true) || !list.LastImportFailure.empty());
  fuzz::Check(list.GetFileCount() == count);
  return 0;
}
