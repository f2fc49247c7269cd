#include "core/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <deque>
#include <vector>

#include "core/basic.h"
#include "core/detail/text.h"
#include "core/textshape.h"
#include "platform/utf8.h"

namespace orv {

namespace {

std::string_view FileNamePart(std::string_view path) noexcept {
  const std::size_t slash = path.rfind(kPathDelimiter);
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderPart(std::string_view path) noexcept {
  const std::size_t slash = path.rfind(kPathDelimiter);
  return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// Offset in path of the dot that starts the extension, or npos.
std::size_t ExtensionDot(std::string_view path) noexcept {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return dot;
  const std::size_t slash = path.rfind(kPathDelimiter);
  if (slash != std::string_view::npos && slash > dot) return std::string_view::npos;
  return dot;
}

std::string AsciiLowerNoDots(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '.') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  }
  return out;
}

// value in fixed notation, rounded half away from zero to the decimals.
std::string FormatFixed(long double value, std::int32_t decimals, bool thousands) {
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  if (!std::isfinite(value)) return "0";
  // Every value written here is a 64-bit integer divided by a power of two (or a ratio
  // of two 32-bit integers), so 80 decimals reproduce it exactly or nearly so; the rounding
  // is done on those digits.
  std::array<char, 512> buf{};
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value), std::chars_format::fixed, 80);
  if (res.ec != std::errc()) return "0";
  std::string digits(buf.data(), res.ptr);
  const std::size_t point = digits.find('.');
  std::string intPart = digits.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : digits.substr(point + 1);
  const bool roundUp =
      static_cast<std::size_t>(decimals) < frac.size() && frac[static_cast<std::size_t>(decimals)] >= '5';
  frac.resize(static_cast<std::size_t>(decimals), '0');
  std::string all = intPart + frac;
  if (roundUp) {
    std::size_t i = all.size();
    while (i > 0) {
      --i;
      if (all[i] == '9') {
        all[i] = '0';
      } else {
        ++all[i];
        break;
      }
      if (i == 0) all.insert(all.begin(), '1');
    }
  }
  intPart = all.substr(0, all.size() - static_cast<std::size_t>(decimals));
  frac = all.substr(all.size() - static_cast<std::size_t>(decimals));
  if (thousands) {
    std::string grouped;
    const std::size_t n = intPart.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0 && (n - i) % 3 == 0) grouped += kThousandSeparator;
      grouped += intPart[i];
    }
    intPart = std::move(grouped);
  }
  std::string out;
  const bool zero = all.find_first_not_of('0') == std::string::npos;
  if (value < 0 && !zero) out += '-';
  out += intPart;
  if (decimals > 0) {
    out += kDecimalSeparator;
    out += frac;
  }
  return out;
}

constexpr std::string_view kUnitTexts[] = {" Byte", " KB", " MB", " GB", " TB"};

std::int64_t UnitFactor(int unit) noexcept {
  return std::int64_t(1) << (10 * unit);
}

}  // namespace

std::string SpreadsheetColumnName(std::int32_t column) {
  std::string out;
  std::int64_t n = column;
  while (n > 0) {
    --n;
    out.insert(out.begin(), static_cast<char>('A' + n % 26));
    n /= 26;
  }
  return out;
}

std::string SpreadsheetCellName(std::int32_t column, std::int32_t row) {
  return SpreadsheetColumnName(column) + std::to_string(row);
}

bool IsBinaryText(std::string_view text) noexcept {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 && !(c >= 9 && c <= 13) && c != 21 && c != 26) return true;
  }
  return false;
}

bool HasFileExt(std::string_view fileName, std::string_view extension) {
  const std::size_t dot = ExtensionDot(fileName);
  const std::string_view own = dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
  return AsciiLowerNoDots(own) == AsciiLowerNoDots(extension);
}

bool HasFileExtOf2(std::string_view fileName, std::string_view extension1, std::string_view extension2) {
  return HasFileExt(fileName, extension1) || HasFileExt(fileName, extension2);
}

std::string WithNumberSeparators(std::string_view number, std::string_view decimal, std::string_view thousand) {
  std::string text;
  text.reserve(number.size() + 4);
  for (const char ch : number) {
    if (ch == kDecimalSeparator)
      text += decimal;
    else if (ch == kThousandSeparator)
      text += thousand;
    else
      text += ch;
  }
  return text;
}

std::string FormatByteSizeAuto(std::int64_t size) {
  const std::size_t chars = std::to_string(size).size();
  if (chars <= 3) return std::to_string(size) + std::string(kUnitTexts[0]);
  const int unit = chars <= 6 ? 1 : chars <= 9 ? 2 : chars <= 12 ? 3 : 4;
  return FormatFixed(static_cast<long double>(size) / UnitFactor(unit), 3, true) + std::string(kUnitTexts[unit]);
}

std::string FormatByteSize(TSizeType sizeType, std::int32_t decimals, bool withUnit, std::int64_t size,
                           bool thousandSeparators) {
  int unit = 0;
  switch (sizeType) {
    case sizeTypeKB:
      unit = 1;
      break;
    case sizeTypeMB:
      unit = 2;
      break;
    case sizeTypeGB:
      unit = 3;
      break;
    case sizeTypeTB:
      unit = 4;
      break;
    case sizeTypeBestUnit:
      if (size < 0 || size < UnitFactor(1))
        unit = 0;
      else if (size < UnitFactor(2))
        unit = 1;
      else if (size < UnitFactor(3))
        unit = 2;
      else if (size < UnitFactor(4))
        unit = 3;
      else
        unit = 4;
      break;
    default:
      unit = 0;
      break;
  }
  std::string out;
  if (decimals > 0 || thousandSeparators)
    out = FormatFixed(static_cast<long double>(size) / UnitFactor(unit), unit == 0 ? 0 : decimals, thousandSeparators);
  else
    out = std::to_string(size / UnitFactor(unit));
  if (withUnit) out += kUnitTexts[unit];
  return out;
}

std::int64_t ParseByteSize(std::string_view text, std::int64_t defaultValue) {
  if (text.empty()) return defaultValue;
  std::size_t lastDigit = std::string_view::npos;
  for (std::size_t i = text.size(); i > 0; --i) {
    if (text[i - 1] >= '0' && text[i - 1] <= '9') {
      lastDigit = i - 1;
      break;
    }
  }
  if (lastDigit == std::string_view::npos) return defaultValue;
  const std::string_view number = text.substr(0, lastDigit + 1);
  std::string unit;
  for (char c : TrimBlanksView(text.substr(lastDigit + 1)))
    unit += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  int power = 0;
  if (unit.empty() || unit == "b" || unit == "byte")
    power = 0;
  else if (unit == "kb")
    power = 1;
  else if (unit == "mb")
    power = 2;
  else if (unit == "gb")
    power = 3;
  else if (unit == "tb")
    power = 4;
  else if (unit == "pb")
    power = 5;
  else
    return defaultValue;
  const std::int64_t factor = UnitFactor(power);
  std::int32_t whole = 0;
  if (TryStrToIntStrict(number, whole)) {
    const __int128 v = static_cast<__int128>(whole) * factor;
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
      return defaultValue;
    return static_cast<std::int64_t>(v);
  }
  Extended f = 0;
  if (!TryStrToFloatAnySep(number, f)) return defaultValue;
  const long double v = std::nearbyint(static_cast<long double>(f) * factor);  // halves to even
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (!std::isfinite(v) || v >= 9223372036854775808.0L || v < -9223372036854775808.0L) return defaultValue;
  return static_cast<std::int64_t>(v);
}

std::string ExtractFileNameNoExt(std::string_view path) {
  std::string_view name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string ExtractFileNameBeforeFirstDot(std::string_view path) {
  std::string name = ExtractFileNameNoExt(path);
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string ExtractFileExtNoDot(std::string_view path) {
  const std::size_t dot = ExtensionDot(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
}

std::string ExtractFolderWithoutDrive(std::string_view path) {
  return std::string(FolderPart(path));
}

std::string ExtractFolderNameByIndex(std::string_view path, std::int32_t index) {
  std::string_view p = path;
  if (!p.empty() && p.back() == kPathDelimiter) p.remove_suffix(1);
  p = FolderPart(p);
  if (!p.empty() && p.back() == kPathDelimiter) p.remove_suffix(1);
  TStrArray pieces;
  SplitString(pieces, std::string_view(&kPathDelimiter, 1), p);
  const auto count = static_cast<std::int64_t>(pieces.size());
  std::int64_t i = index;
  if (i < 0) {
    if (-i >= count) return {};
    i += count;
  }
  if (i >= count) return {};
  return pieces[static_cast<std::size_t>(i)];
}

std::string FormatAspectRatio(std::int32_t width, std::int32_t height, std::int32_t mode, bool largerFirst,
                              std::string_view separator) {
  if (width == 0 || height == 0) return {};
  const std::string sep(separator);
  if (width == height) return mode == 1 ? FormatFixed(1, 2, false) : "1" + sep + "1";
  auto decimal = [](std::int64_t a, std::int64_t b) {
    return FormatFixed(static_cast<long double>(a) / static_cast<long double>(b), 2, false);
  };
  if (mode == 1) {
    if (width > height) return decimal(width, height);
    return largerFirst ? decimal(height, width) : decimal(width, height);
  }
  std::int64_t a = std::llabs(width), b = std::llabs(height);
  while (b != 0) {
    const std::int64_t t = a % b;
    a = b;
    b = t;
  }
  const std::int64_t w = width / a, h = height / a;
  const bool swap = largerFirst && h >= w;
  if (mode != 2 && w > 19 && h > 19) return swap ? decimal(h, w) : decimal(w, h);
  return swap ? std::to_string(h) + sep + std::to_string(w) : std::to_string(w) + sep + std::to_string(h);
}

std::int32_t CountPathLevels(std::string_view path) noexcept {
  std::int32_t count = 0;
  for (char c : path)
    if (c == kPathDelimiter) ++count;
  return count > 0 ? count - 1 : 0;
}

std::string ProgramFolder() {
  std::array<char, 4096> buf{};
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return "./";
  std::string_view exe(buf.data(), static_cast<std::size_t>(n));
  const std::string folder(FolderPart(exe));
  return folder.empty() ? "./" : folder;
}

bool IsStartedFromZip() {
  const std::string upper = utf8::UpperCase(ProgramFolder());
  return upper.size() >= 5 && upper.compare(upper.size() - 5, 5, ".ZIP/") == 0;
}

bool HasCommandLineParam(std::string_view text) {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  bool first = true;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    if (!first && std::string_view(all).substr(start, end - start) == text) return true;
    first = false;
    start = end + 1;
  }
  return false;
}

bool SplitFileExt(std::string_view path, std::string& name, std::string& extension) {
  const std::size_t dot = ExtensionDot(path);
  if (dot == std::string_view::npos) {
    name.assign(path);
    extension.clear();
    return false;
  }
  name.assign(path.substr(0, dot));
  extension.assign(path.substr(dot + 1));
  return !extension.empty();
}

bool SplitFilePath(std::string_view path, std::string& folder, std::string& name, std::string& extension) {
  const std::size_t dot = ExtensionDot(path);
  const std::string_view rest = dot == std::string_view::npos ? path : path.substr(0, dot);
  extension = dot == std::string_view::npos ? std::string() : std::string(path.substr(dot + 1));
  const std::size_t slash = rest.rfind(kPathDelimiter);
  if (slash == std::string_view::npos) {
    folder.clear();
    name.assign(rest);
    return false;
  }
  folder.assign(rest.substr(0, slash));
  name.assign(rest.substr(slash + 1));
  return dot != std::string_view::npos;
}

namespace {

// True when a directory entry other than a directory (or a link to one) has the name.
bool FileEntryExists(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return false;
  if (S_ISLNK(st.st_mode) && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  return true;
}

enum class Claim { kClaimed, kTaken, kFailed };

Claim TryClaim(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    close(fd);
    return Claim::kClaimed;
  }
  return errno == EEXIST ? Claim::kTaken : Claim::kFailed;
}

}  // namespace

std::string MakeUniqueFileName(std::string_view path, std::string_view separator, std::int32_t firstNumber,
                               bool cutAtFirstDot, bool claim) {
  // kClaimed: the name to return (created when claiming, else free); kFailed: give up.
  const auto tryName = [claim](const std::string& candidate) {
    if (claim) return TryClaim(candidate);
    return FileEntryExists(candidate) ? Claim::kTaken : Claim::kClaimed;
  };
  const std::string whole(path);
  if (const Claim c = tryName(whole); c != Claim::kTaken) return c == Claim::kClaimed ? whole : std::string();
  const std::string_view folder = FolderPart(path);
  const std::string_view fileName = FileNamePart(path);
  const std::size_t dot = cutAtFirstDot ? fileName.find('.') : fileName.rfind('.');
  const std::string_view name = dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : fileName.substr(dot);
  // A bound keeps the loop finite in a folder that somehow holds every candidate.
  constexpr std::int64_t kMaxTries = 10'000'000;
  for (std::int64_t k = 0; k < kMaxTries; ++k) {
    std::string candidate(folder);
    candidate += name;
    candidate += separator;
    candidate += std::to_string(static_cast<std::int64_t>(firstNumber) + k);
    candidate += ext;
    if (const Claim c = tryName(candidate); c != Claim::kTaken) return c == Claim::kClaimed ? candidate : std::string();
  }
  return {};
}

std::string AddFileNameSuffix(std::string_view path, std::string_view suffix) {
  std::string name, ext;
  if (SplitFileExt(path, name, ext)) return name + std::string(suffix) + "." + ext;
  return std::string(path) + std::string(suffix);
}

namespace {
// On Linux a name can hold any byte but "/" and NUL.
constexpr std::string_view kInvalidFileNameChars[] = {"/"};
}  // namespace

void InvalidFileNameChars(TStrArray& list) {
  list.assign(std::begin(kInvalidFileNameChars), std::end(kInvalidFileNameChars));
}

std::string InvalidFileNameCharsText(std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < std::size(kInvalidFileNameChars); ++i) {
    if (i > 0) out += separator;
    out += kInvalidFileNameChars[i];
  }
  return out;
}

bool IsValidFileName(std::string_view name) noexcept {
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string ReplaceInvalidFileNameChars(std::string_view text, std::string_view replacement, bool pathMode) {
  std::string out = ReplaceAll(text, std::string_view("\0", 1), replacement);
  if (!pathMode) out = ReplaceAll(out, "/", replacement);
  return out;
}

std::string BlankedNameText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return std::string(TrimBlanksView(CollapseSpaces(out)));
}

namespace {

// An absolute path that MakeAbsolutePath leaves as it is: no empty, "." or ".." segment and
// no trailing "/" (the root alone aside).
bool IsPlainAbsolutePath(std::string_view path) noexcept {
  if (path.empty() || path.front() != kPathDelimiter) return false;
  if (path.size() == 1) return true;
  std::size_t start = 1;
  for (;;) {
    std::size_t end = path.find(kPathDelimiter, start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view piece = path.substr(start, end - start);
    if (piece.empty() || piece == "." || piece == "..") return false;
    if (end == path.size()) return true;
    start = end + 1;
  }
}

}  // namespace

std::string MakeAbsolutePath(std::string_view path) {
  if (path.empty()) return {};
  // Most paths (list files, dialogs, searches) are absolute and plain already.
  if (IsPlainAbsolutePath(path)) return std::string(path);
  std::string whole;
  if (path.front() != kPathDelimiter) {
    char* current = ::getcwd(nullptr, 0);
    if (current == nullptr) return {};
    whole = current;
    std::free(current);
    whole += kPathDelimiter;
  }
  whole.append(path);
  std::vector<std::string_view> kept;
  // Resolved folders, which pieces of kept may point into.
  std::deque<std::string> resolvedFolders;
  const auto splitInto = [](std::string_view text, std::vector<std::string_view>& pieces) {
    pieces.clear();
    for (std::size_t start = 0; start <= text.size();) {
      std::size_t end = text.find(kPathDelimiter, start);
      if (end == std::string_view::npos) end = text.size();
      if (end > start) pieces.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  };
  const std::string_view all(whole);
  for (std::size_t start = 0; start <= all.size();) {
    std::size_t end = all.find(kPathDelimiter, start);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view piece = all.substr(start, end - start);
    if (piece == "..") {
      // ".." after a symbolic link leads to the parent of the link's target, as the
      // system reads it: the folder up to the link is resolved first.
      std::string prefix;
      for (const std::string_view k : kept) {
        prefix += kPathDelimiter;
        prefix.append(k);
      }
      struct stat st {};
      if (!prefix.empty() && ::lstat(prefix.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* resolved = ::realpath(prefix.c_str(), nullptr)) {
          resolvedFolders.emplace_back(resolved);
          std::free(resolved);
          splitInto(resolvedFolders.back(), kept);
        }
      }
      if (!kept.empty()) kept.pop_back();
    } else if (!piece.empty() && piece != ".") {
      kept.push_back(piece);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string_view piece : kept) {
    out += kPathDelimiter;
    out.append(piece);
  }
  return out.empty() ? std::string(1, kPathDelimiter) : out;
}

std::string AbsolutePathAsGiven(std::string_view path) {
  if (path.empty() || path.front() == kPathDelimiter) return std::string(path);
  char* current = ::getcwd(nullptr, 0);
  if (current == nullptr) return std::string(path);
  std::string whole = current;
  std::free(current);
  if (whole.back() != kPathDelimiter) whole += kPathDelimiter;
  return whole.append(path);
}

bool IsExistingDirectory(std::string_view path) {
  if (path.empty()) return false;
  std::string p(path);
  if (p.size() > 1 && p.back() == kPathDelimiter) p.pop_back();
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace orv
