/*
 * Keeps an INI text as ordered sections of ordered key and value pairs and converts it from and to
 * text. ParseText gathers keys until the next header and then stores them as a section; BuildText
 * writes them back in the same order. Comment lines live apart in a grid, at row section index
 * plus one and column key index plus one, so whatever removes a key must shift its row too. Values
 * are held in their stored form: SetValue escapes line breaks and GetValue restores them, while
 * the raw methods pass the text through.
 */
#include "documents/ini_document.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/basic.h"
#include "documents/detail/textio.h"
#include "textfiles/detection.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"

namespace orv {

namespace {

constexpr std::string_view kCRLF = "\r\n";
constexpr std::string_view kEscCR = "\\r";       // backslash, r
constexpr std::string_view kEscLF = "\\n";       // backslash, n
constexpr std::string_view kEscEscCR = "\\\\r";  // two backslashes, r
constexpr std::string_view kEscEscLF = "\\\\n";  // two backslashes, n

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool IsBlankByte(char c) {
  // The cast keeps UTF-8 bytes of 0x80 and above from counting as blanks where char is signed and
  // they would be negative.
  return static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimBlankBytes(std::string_view text) {
  while (!text.empty() && IsBlankByte(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankByte(text.back())) text.remove_suffix(1);
  return text;
}

std::string EscapeValue(std::string_view value) {
  const bool hasEscCR = Contains(value, kEscCR);
  const bool hasEscLF = Contains(value, kEscLF);
  const bool hasCR = Contains(value, "\r");
  const bool hasLF = Contains(value, "\n");
  std::string text(value);
  // Escapes already in the value gain a backslash before real CR and LF bytes are replaced. In the
  // other order the freshly written escapes would be doubled too and read back as plain text
  // instead of line breaks.
  if (hasEscCR) text = ReplaceAll(text, kEscCR, kEscEscCR);
  if (hasEscLF) text = ReplaceAll(text, kEscLF, kEscEscLF);
  if (hasCR) text = ReplaceAll(text, "\r", kEscCR);
  if (hasLF) text = ReplaceAll(text, "\n", kEscLF);
  return text;
}

// Cuts the text at every escaped escape, turns the escapes of each piece into the byte, and
// joins the pieces with the plain escape.
std::string UnescapeOne(std::string_view text, bool cutAtEscaped, std::string_view escaped, std::string_view escape,
                        std::string_view byte) {
  if (!cutAtEscaped) return ReplaceAll(text, escape, byte);
  TStrArray pieces;
  SplitString(pieces, escaped, text);
  std::string result;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    // With CR, a stored a\\rb\rc is cut into "a" and "b\rc". The second piece gets its CR byte,
    // and the join puts a literal \r after "a".
    if (i > 0) result += escape;
    result += ReplaceAll(pieces[i], escape, byte);
  }
  return result;
}

std::string UnescapeValue(std::string_view stored) {
  if (stored.empty()) return {};
  if (!Contains(stored, kEscCR) && !Contains(stored, kEscLF)) return std::string(stored);
  std::string text = UnescapeOne(stored, Contains(stored, kEscEscCR), kEscEscCR, kEscCR, "\r");
  return UnescapeOne(text, Contains(stored, kEscEscLF), kEscEscLF, kEscLF, "\n");
}

// A key name of a stored list: one "|" followed by decimal digits only. prefix receives the
// part before the "|".
bool IsListKey(std::string_view key, std::string_view& prefix) {
  const std::size_t bar = key.find('|');
  // Exactly one bar is allowed, so the cell keys of a table, such as "T|0|1", are no list keys and
  // keep their numbers.
  if (bar == std::string_view::npos || key.find('|', bar + 1) != std::string_view::npos) return false;
  std::string_view number = key.substr(bar + 1);
  if (number.empty() || !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  prefix = key.substr(0, bar);
  return true;
}

// CommentCell returns a reference to this for cells outside the grid, so it must have static
// lifetime.
const std::string kEmpty;

}  // namespace

// The result of the load is dropped: after a failure the caller gets a document without sections.
TDocINI TDocINI::CreateFromFile(std::string_view fileName) {
  TDocINI doc;
  (void)doc.LoadFromFile(fileName);
  return doc;
}

bool TDocINI::LoadFromFile(std::string_view fileName) {
  const std::int64_t size = docio::RegularFileSize(fileName);
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxFileSize) return false;
  // The code page found is that of the text read.
  const SameFileScope sameFile(fileName);
  TextFileStatus status = TextFileStatus::Ok;
  std::int32_t codePage = DetectFileCodePage(fileName, false, 0, &status);
  if (status != TextFileStatus::Ok) return false;
  // Plain ASCII, UTF-8, and bytes that are neither (and carry no signature) are all read as
  // UTF-8 bytes unchanged: decoding damaged UTF-8 as the ANSI page would double-encode every
  // other character of the file on its next save.
  if (codePage == 0 || codePage == 1 || codePage == 2) codePage = 65001;
  std::string text;
  if (ReadTextFile(fileName, codePage, 0, 0, text) != TextFileStatus::Ok) return false;
  return ParseText(text);
}

bool TDocINI::ParseText(std::string_view text) {
  if (text.empty()) return false;
  // Taken once, before anything is stored. An empty document gets its sections appended as they
  // come, repeated names included; a filled one has the keys of the first section with the same
  // name replaced as a whole.
  const bool fresh = Sections.empty();
  TStrArray lines;
  SplitTextByOwnLineBreak(lines, text);

  std::string pendingName;
  std::vector<TINIKeyValue> pending;
  bool headerSeen = false;
  // These follow the place of the next comment line, shifted by one when stored. Text before the
  // first header goes to cell (0, 0), text after that header to (1, 0), and text after its first
  // key to (1, 1).
  std::int32_t commentSection = -1;
  std::int32_t commentKey = -1;

  auto storePending = [&]() -> std::int32_t {
    std::int32_t index = -1;
    if (fresh) {
      Sections.push_back(TINISection{pendingName, std::move(pending)});
      index = static_cast<std::int32_t>(Sections.size()) - 1;
    } else {
      index = FindSection(pendingName);
      if (index < 0) {
        AddSection(pendingName, true);
        index = static_cast<std::int32_t>(Sections.size()) - 1;
      }
      Sections[static_cast<std::size_t>(index)].Keys = std::move(pending);
    }
    // A moved-from vector has no specified content, so it is emptied before the next section uses
    // it.
    pending.clear();
    return index;
  };

  for (const std::string& line : lines) {
    const std::string_view trimmed = TrimBlankBytes(line);
    if (line.size() < 2 || trimmed.empty()) continue;

    // The first closing bracket must be the last character and the name must not be empty, so
    // "[a]b]" and "[]" are no headers.
    if (trimmed.size() > 2 && trimmed.front() == '[' && trimmed.find(']') == trimmed.size() - 1) {
      // A section is stored only if it has keys. A header followed directly by another one
      // vanishes, and its comments join those of the next section.
      if (!pending.empty()) {
        commentSection = storePending() + 1;
        commentKey = -1;
      } else if (commentSection == -1) {
        commentSection = 0;
      }
      pendingName = trimmed.substr(1, trimmed.size() - 2);
      headerSeen = true;
      continue;
    }

    // The untrimmed line is split at its first equals sign, so blanks around key and value stay
    // and "a=b=c" gives "a" and "b=c". A pair before the first header is treated as a comment
    // line.
    const std::size_t equals = line.find('=');
    if (headerSeen && equals != std::string::npos && equals >= 1 && line.front() != CommentChar) {
      pending.push_back(TINIKeyValue{line.substr(0, equals), line.substr(equals + 1)});
      commentKey = static_cast<std::int32_t>(pending.size()) - 1;
      continue;
    }

    if (KeepComments) AddCommentLine(commentSection + 1, commentKey + 1, line);
  }
  // No header follows the last section, so its keys are stored here.
  if (!pending.empty()) storePending();
  return true;
}

void TDocINI::AddCommentLine(std::int32_t row, std::int32_t column, std::string_view line) {
  Comments.EnsureCell(row, column);
  std::string& cell = Comments.Lines[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
  if (!cell.empty()) cell += kCRLF;
  cell += line;
}

const std::string& TDocINI::CommentCell(std::size_t row, std::size_t column) const noexcept {
  const TStrArray2D& lines = Comments.Lines;
  if (row >= lines.size() || column >= lines[row].size()) return kEmpty;
  return lines[row][column];
}

void TDocINI::BuildText(std::string& text) const {
  text.clear();
  const bool comments =
      KeepComments && std::any_of(Comments.Lines.begin(), Comments.Lines.end(), [](const TStrArray& cells) {
        return std::any_of(cells.begin(), cells.end(), [](const std::string& cell) { return !cell.empty(); });
      });
  auto appendComment = [&](std::size_t row, std::size_t column) {
    if (!comments) return;
    const std::string& cell = CommentCell(row, column);
    if (cell.empty()) return;
    text += cell;
    text += kCRLF;
  };

  // The order of the appendComment calls mirrors the cells that ParseText fills: the top of the
  // text, then after each header, then after each key.
  appendComment(0, 0);
  for (std::size_t s = 0; s < Sections.size(); ++s) {
    const TINISection& section = Sections[s];
    text += '[';
    text += section.Name;
    text += ']';
    text += kCRLF;
    appendComment(s + 1, 0);
    for (std::size_t k = 0; k < section.Keys.size(); ++k) {
      const TINIKeyValue& pair = section.Keys[k];
      text += pair.Key;
      text += '=';
      // A raw value holding CR LF would end its line early; it is written in the escaped
      // form, which GetValue reads back.
      if (Contains(pair.Value, kCRLF)) {
        text += EscapeValue(pair.Value);
      } else {
        text += pair.Value;
      }
      text += kCRLF;
      appendComment(s + 1, k + 1);
    }
  }
}

std::string TDocINI::BuildText() const {
  std::string text;
  BuildText(text);
  return text;
}

bool TDocINI::SaveToFile(std::string_view fileName) const {
  // A link is followed by the writer, by its rule for links in folders others may write.
  if (fileName.empty() || fileName.back() == '/' || docio::IsWriteProtected(fileName)) return false;
  // The code page is fixed, whichever one LoadFromFile detected.
  return WriteTextFile(BuildText(), fileName, 65001, false, false, kNoReplacement);
}

// With force a second section of the same name can arise; FindSection then still returns the
// first.
void TDocINI::AddSection(std::string_view name, bool force) {
  if (force || FindSection(name) < 0) Sections.push_back(TINISection{std::string(name), {}});
}

std::int32_t TDocINI::FindSection(std::string_view name) const noexcept {
  for (std::size_t s = 0; s < Sections.size(); ++s) {
    if (Sections[s].Name == name) return static_cast<std::int32_t>(s);
  }
  return -1;
}

// Looks only into the first section of that name, whereas FindStoredValue goes through all of
// them.
std::int32_t TDocINI::FindKey(std::string_view section, std::string_view key) const noexcept {
  const std::int32_t s = FindSection(section);
  if (s < 0) return -1;
  const std::vector<TINIKeyValue>& keys = Sections[static_cast<std::size_t>(s)].Keys;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (keys[k].Key == key) return static_cast<std::int32_t>(k);
  }
  return -1;
}

// The returned reference holds only until keys or sections are added or removed, so the setters
// write to it at once.
TINIKeyValue& TDocINI::ProvideKey(std::string_view section, std::string_view key) {
  std::int32_t s = FindSection(section);
  if (s < 0) {
    AddSection(section, false);
    s = static_cast<std::int32_t>(Sections.size()) - 1;
  }
  std::vector<TINIKeyValue>& keys = Sections[static_cast<std::size_t>(s)].Keys;
  for (TINIKeyValue& pair : keys) {
    if (pair.Key == key) return pair;
  }
  keys.push_back(TINIKeyValue{std::string(key), {}});
  return keys.back();
}

void TDocINI::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  ProvideKey(section, key).Value = EscapeValue(value);
}

void TDocINI::SetValueRaw(std::string_view section, std::string_view key, std::string_view value) {
  ProvideKey(section, key).Value = value;
}

void TDocINI::SetBool(std::string_view section, std::string_view key, bool value) {
  ProvideKey(section, key).Value.assign(1, value ? '1' : '0');
}

void TDocINI::SetInt(std::string_view section, std::string_view key, std::int32_t value) {
  ProvideKey(section, key).Value = std::to_string(value);
}

void TDocINI::SetIntArray(std::string_view section, std::string_view key, const TIntArray& values) {
  std::string text;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += '|';
    text += std::to_string(values[i]);
  }
  SetValue(section, key, text);
}

void TDocINI::SetStrArray2D(std::string_view section, std::string_view prefix, const TStrArray2D& table) {
  const std::string keyPrefix = std::string(prefix) + "|";
  if (const std::int32_t s = FindSection(section); s >= 0) {
    const auto index = static_cast<std::size_t>(s);
    // Old cells are removed first, so a smaller table leaves none behind. Going backwards keeps
    // the remaining indexes valid, and DeleteKeyAt is used because no renumbering is wanted here.
    for (std::size_t k = Sections[index].Keys.size(); k-- > 0;) {
      if (Sections[index].Keys[k].Key.starts_with(keyPrefix)) DeleteKeyAt(index, k);
    }
  }
  for (std::size_t r = 0; r < table.size(); ++r) {
    for (std::size_t c = 0; c < table[r].size(); ++c) {
      SetValue(section, keyPrefix + std::to_string(r) + "|" + std::to_string(c), table[r][c]);
    }
  }
}

// Sections of the same name are searched in order until one holds the key; with lastSection the
// last one holding it wins. Within a section the first such key counts. The pointer is good only
// until the document changes.
const std::string* TDocINI::FindStoredValue(std::string_view section, std::string_view key, bool lastSection) const {
  const std::string* found = nullptr;
  for (const TINISection& s : Sections) {
    if (s.Name != section) continue;
    for (const TINIKeyValue& pair : s.Keys) {
      if (pair.Key == key) {
        if (!lastSection) return &pair.Value;
        found = &pair.Value;
        break;
      }
    }
  }
  return found;
}

std::string TDocINI::GetValue(std::string_view section, std::string_view key, std::string_view def) const {
  const std::string* stored = FindStoredValue(section, key, false);
  return stored != nullptr ? UnescapeValue(*stored) : std::string(def);
}

bool TDocINI::TryGetValue(std::string_view section, std::string_view key, std::string& value) const {
  const std::string* stored = FindStoredValue(section, key, false);
  value = stored != nullptr ? UnescapeValue(*stored) : std::string();
  return stored != nullptr;
}

std::string TDocINI::GetValueRaw(std::string_view section, std::string_view key, std::string_view def) const {
  const std::string* stored = FindStoredValue(section, key, false);
  return std::string(stored != nullptr ? std::string_view(*stored) : def);
}

bool TDocINI::TryGetValueRaw(std::string_view section, std::string_view key, std::string& value) const {
  const std::string* stored = FindStoredValue(section, key, false);
  value = stored != nullptr ? *stored : std::string();
  return stored != nullptr;
}

// Unlike GetValue, this reads the last section that holds the key. A stored text other than "0" or
// "1" gives def.
bool TDocINI::GetBool(std::string_view section, std::string_view key, bool def) const {
  const std::string* stored = FindStoredValue(section, key, true);
  if (stored == nullptr) return def;
  if (*stored == "0") return false;
  if (*stored == "1") return true;
  return def;
}

bool TDocINI::TryGetBool(std::string_view section, std::string_view key, bool& value) const {
  std::string text;
  const bool found = TryGetValue(section, key, text);
  // The result reports only that the key exists: a stored "yes" returns true with value false.
  value = found && text == "1";
  return found;
}

std::string TDocINI::Unescaped(std::string_view stored) {
  return UnescapeValue(stored);
}

bool TDocINI::TryGetInt(std::string_view section, std::string_view key, std::int32_t& value) const {
  std::string text;
  value = 0;
  if (!TryGetValue(section, key, text)) return false;
  return TryStrToIntStrict(text, value);
}

bool TDocINI::GetIntArray(std::string_view section, std::string_view key, TIntArray& values) const {
  values.clear();
  std::string text;
  if (!TryGetValue(section, key, text) || text.empty()) return false;
  SplitIntList(values, "|", text);
  return !values.empty();
}

bool TDocINI::GetStrArray2D(std::string_view section, std::string_view prefix, TStrArray2D& table) const {
  table.clear();
  const std::string keyPrefix = std::string(prefix) + "|";
  // The first stored value of every key of the table, as GetValue would find it.
  std::unordered_map<std::string_view, const std::string*> stored;
  for (const TINISection& s : Sections) {
    if (s.Name != section) continue;
    for (const TINIKeyValue& pair : s.Keys) {
      // try_emplace keeps the first entry of a repeated key. The map only views the key texts,
      // which this const method leaves alone.
      if (pair.Key.starts_with(keyPrefix)) stored.try_emplace(pair.Key, &pair.Value);
    }
  }
  const std::string nul(1, '\0');
  for (std::size_t r = 0;; ++r) {
    TStrArray row;
    const std::string rowPrefix = keyPrefix + std::to_string(r) + "|";
    for (std::size_t c = 0;; ++c) {
      const auto it = stored.find(rowPrefix + std::to_string(c));
      // A missing column ends the row, and so does a value of one NUL byte. With "T|0|0", "T|0|1"
      // and "T|1|0" the rows have two cells and one; a row without column 0 ends the table.
      if (it == stored.end() || *it->second == nul) break;
      row.push_back(UnescapeValue(*it->second));
    }
    if (row.empty()) break;
    table.push_back(std::move(row));
  }
  return !table.empty();
}

void TDocINI::DeleteKeyAt(std::size_t section, std::size_t key) {
  std::vector<TINIKeyValue>& keys = Sections[section].Keys;
  keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(key));
  // The comment lines after the key join those before it; later cells move up by one.
  const std::size_t row = section + 1;
  TStrArray2D& lines = Comments.Lines;
  // A row can be shorter than the key list, in which case there is nothing to shift.
  if (row < lines.size() && key + 1 < lines[row].size()) {
    TStrArray& cells = lines[row];
    // Column key + 1 holds the lines after the key. Deleting key 0 joins cell 1 to cell 0, and the
    // former cell 2 becomes cell 1, matching the new key indexes.
    std::string moved = std::move(cells[key + 1]);
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(key + 1));
    if (!moved.empty()) {
      if (!cells[key].empty()) cells[key] += kCRLF;
      cells[key] += moved;
    }
  }
}

void TDocINI::RenumberListKeys(std::size_t section) {
  std::unordered_map<std::string, std::int32_t> counts;
  for (TINIKeyValue& pair : Sections[section].Keys) {
    std::string_view prefix;
    if (!IsListKey(pair.Key, prefix)) continue;
    // A copy is needed because prefix views pair.Key, which is overwritten below.
    std::string name(prefix);
    // Each prefix counts from 0 in order of appearance: "A|0", "A|2", "B|5" become "A|0", "A|1",
    // "B|0".
    const std::int32_t number = counts[name]++;
    pair.Key = name + "|" + std::to_string(number);
  }
}

bool TDocINI::DeleteKey(std::string_view section, std::string_view key) {
  const std::int32_t s = FindSection(section);
  const std::int32_t k = FindKey(section, key);
  if (s < 0 || k < 0) return false;
  // Read before the deletion, since key may be a view of the very text that is erased.
  const bool list = Contains(key, "|");
  DeleteKeyAt(static_cast<std::size_t>(s), static_cast<std::size_t>(k));
  if (list) RenumberListKeys(static_cast<std::size_t>(s));
  return true;
}

bool TDocINI::DeleteKeysWithPrefix(std::string_view section, std::string_view prefix) {
  const std::int32_t s = FindSection(section);
  if (s < 0) return false;
  // An empty prefix would fit every key, so it deletes nothing.
  if (prefix.empty()) return true;
  const auto index = static_cast<std::size_t>(s);
  // Deleting a list key renumbers the others. With prefix "A|1" and keys "A|0" to "A|2", the
  // former "A|2" becomes "A|1", but it lies behind the backward walk and is kept.
  for (std::size_t k = Sections[index].Keys.size(); k-- > 0;) {
    if (k >= Sections[index].Keys.size()) continue;
    // Copied because DeleteKey erases the stored key while it still uses the name.
    const std::string name = Sections[index].Keys[k].Key;
    if (name.starts_with(prefix)) DeleteKey(section, name);
  }
  return true;
}

}  // namespace orv
