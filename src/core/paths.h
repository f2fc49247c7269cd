// Byte sizes, file names and paths, spreadsheet cell names, aspect ratios, the program's
// own folder and command line, unique file names and the characters file names cannot hold.
//
// Paths are POSIX paths: "/" is the only delimiter, "/" the root, there are no drives. The
// file name part of a path is the text after its last "/"; its extension the text after the
// last dot of that part. Sizes are 64-bit, with units of powers of 1024 written " Byte",
// " KB", " MB", " GB", " TB". Numbers are written with the fixed separators below, never
// the user's locale. Nothing here raises. Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

inline constexpr char kPathDelimiter = '/';
// Separators of numbers written by this library (sizes, ratios, size placeholders).
inline constexpr char kDecimalSeparator = '.';
inline constexpr char kThousandSeparator = ',';

// 1 to 26 give A to Z, 27 AA, 702 ZZ, 703 AAA and so on (bijective base 26); empty below 1.
std::string SpreadsheetColumnName(std::int32_t column);
// Column letters and the row in decimal: (28, 10) gives AB10.
std::string SpreadsheetCellName(std::int32_t column, std::int32_t row);
// True when a byte below 32 other than 9, 10, 11, 12, 13, 21 and 26 occurs.
[[nodiscard]] bool IsBinaryText(std::string_view text) noexcept;

// True when the file's extension equals the given one, both without dots and in ASCII lower
// case (txt, .txt and TXT match alike; an empty extension matches a name without one).
[[nodiscard]] bool HasFileExt(std::string_view fileName, std::string_view extension);
[[nodiscard]] bool HasFileExtOf2(std::string_view fileName, std::string_view extension1, std::string_view extension2);

// A number this library wrote ("1,023.5") with other separators ("1.023,5").
std::string WithNumberSeparators(std::string_view number, std::string_view decimal, std::string_view thousand);

// The size with a unit chosen by its count of decimal characters (1-3 Byte, 4-6 KB, 7-9
// MB, 10-12 GB, more TB), three decimals and thousands separators above Byte.
std::string FormatByteSizeAuto(std::int64_t size);
// The size in the chosen unit (best unit: the largest unit the size reaches; negative sizes
// are bytes). With decimals above 0 or thousands separators: rounded to the decimals (half
// away from zero; bytes never have decimals); otherwise divided and cut toward zero.
std::string FormatByteSize(TSizeType sizeType, std::int32_t decimals, bool withUnit, std::int64_t size,
                           bool thousandSeparators);
// The bytes a text such as "5", "5 kb", "1,5 MB", "2.5" names (units b, byte, kb, mb, gb,
// tb, pb in any case); the default for any other text or a value outside 64 bits.
std::int64_t ParseByteSize(std::string_view text, std::int64_t defaultValue);

// The file name part without its extension (".txt" gives an empty text).
std::string ExtractFileNameNoExt(std::string_view path);
// ExtractFileNameNoExt cut before its first dot.
std::string ExtractFileNameBeforeFirstDot(std::string_view path);
// The extension without the dot; empty when there is none ("a." and "x.d/file" have none,
// ".cfg" gives "cfg").
std::string ExtractFileExtNoDot(std::string_view path);
// The folder part (up to and including the last "/"); there are no drives to remove.
std::string ExtractFolderWithoutDrive(std::string_view path);
// One folder of the path's folder part (the last element is always dropped): index 0 is
// the piece before the first "/" (empty for an absolute path), negative indices count
// from the end (-1 the last folder) while their magnitude is below the piece count.
// Empty outside these bounds.
std::string ExtractFolderNameByIndex(std::string_view path, std::int32_t index);
// Mode 1 decimal ("1.78"), mode 2 reduced ratio ("16:9" with ":"), any other mode the
// ratio unless both reduced numbers exceed 19 (then decimal). Empty for a zero side.
std::string FormatAspectRatio(std::int32_t width, std::int32_t height, std::int32_t mode, bool largerFirst,
                              std::string_view separator);
// The number of "/" in the text minus one; 0 when there is none.
std::int32_t CountPathLevels(std::string_view path) noexcept;

// The folder of the running executable with a trailing "/".
std::string ProgramFolder();
// True when ProgramFolder, in upper case, ends with ".ZIP/".
[[nodiscard]] bool IsStartedFromZip();
// True when a command-line parameter (the program itself not counted) equals the text.
[[nodiscard]] bool HasCommandLineParam(std::string_view text);

// name: the path without the extension of its file name part (and its dot); extension: as
// ExtractFileExtNoDot. True when the extension is not empty.
bool SplitFileExt(std::string_view path, std::string& name, std::string& extension);
// The folder (before the last "/"), the name and the extension (after the last dot of the
// file name part; a dot in a folder name never counts). True only when both a "/" and a
// dot after it were found.
bool SplitFilePath(std::string_view path, std::string& folder, std::string& name, std::string& extension);
// The path when no file of that name exists (a directory does not count), else the first
// of folder + name + separator + n + extension (n from firstNumber on) that does not
// exist; the extension starts at the first dot of the file name when cutAtFirstDot is set,
// else at the last.
// With claim set the name returned is created at once as an empty file, atomically
// (O_CREAT | O_EXCL), so no other process can take it in between; the result is empty
// when no name could be created (missing folder, no permission).
std::string MakeUniqueFileName(std::string_view path, std::string_view separator, std::int32_t firstNumber,
                               bool cutAtFirstDot, bool claim = false);
// The suffix inserted before the extension, or appended when there is none.
std::string AddFileNameSuffix(std::string_view path, std::string_view suffix);

// The characters a file name cannot hold besides NUL: "/".
void InvalidFileNameChars(TStrArray& list);
std::string InvalidFileNameCharsText(std::string_view separator);
[[nodiscard]] bool IsValidFileName(std::string_view name) noexcept;
// The text made fit for a file name (name mode: "/" and NUL replaced) or a path (path mode:
// NUL replaced). Every other character, spaces at the ends among them, stays.
std::string ReplaceInvalidFileNameChars(std::string_view text, std::string_view replacement, bool pathMode);
// Text that a placeholder takes from a file's content made fit for a name: each TAB, LF and
// CR becomes a space, runs of spaces become one, and the ends are trimmed (bytes up to 32).
std::string BlankedNameText(std::string_view text);
// The path made absolute against the current folder, lexically (links are not resolved):
// repeated "/" and "." segments dropped, ".." taken back against the segment before it
// (the parent of a symbolic link's target when that segment is a link, as the system has
// it), no trailing "/" but for the root. Empty for an empty path or an unknown current folder.
std::string MakeAbsolutePath(std::string_view path);
// The path as given, a relative one with the current folder in front ("." and ".." parts
// and a trailing "/" kept): how a message names a path the system found nothing at, where
// MakeAbsolutePath could name an existing file ("h.txt/../x.txt" with h.txt a file). Empty
// for an empty path; a relative path as it is when the current folder is unknown.
std::string AbsolutePathAsGiven(std::string_view path);
// True when the path (one trailing "/" ignored) names an existing directory.
[[nodiscard]] bool IsExistingDirectory(std::string_view path);

}  // namespace orv
