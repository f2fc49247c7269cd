// File categories: the category of a file by its extension, the category ids used in
// settings and on the command line, their English captions, and the coarser classes that
// group extensions in open-dialog filter strings.
//
// Extensions are given without their dot and compared after ASCII upper-casing. Stateless;
// any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// The 14 categories; the number is the value, the id text is in the comment.
enum FileCategoryId : std::int32_t {
  fcFolder = 0,       // "folder": folders (no extension ever has it)
  fcText = 1,         // "text"
  fcImage = 2,        // "image"
  fcAudio = 3,        // "audio"
  fcVideo = 4,        // "video"
  fcDocument = 5,     // "document"
  fcSpreadsheet = 6,  // "spreadsheet"
  fcWebsite = 7,      // "website"
  fcFont = 8,         // "font"
  fcExecutable = 9,   // "executable"
  fcArchive = 10,     // "archive"
  fcPlaylist = 11,    // "playlist"
  fcSourceCode = 12,  // "sourcecode"
  fcOther = 13,       // "other": every extension the table does not list, and the empty one
};

// The category of an extension from a fixed table of 200 extensions; fcOther otherwise.
std::int32_t GetFileCategoryByExtension(std::string_view extension) noexcept;
// English caption ("Image" or, plural, "Images"); empty for a number outside 0 to 13.
std::string GetFileCategoryCaption(std::int32_t category, bool plural);
// Id text ("image"); empty for a number outside 0 to 13.
std::string GetFileCategoryId(std::int32_t category);
// The number of an id (exact, case-sensitive); -1 for any other text.
std::int32_t FileCategoryIdToNumber(std::string_view id) noexcept;
// The numbers of the pieces of the text cut at the separator, each trimmed; pieces that are
// no id are dropped, duplicates kept. Empty for an empty text.
TIntArray ParseFileCategoryList(std::string_view text, char separator);

// Open-dialog class of an extension: 0 text, 1 image, 2 audio, 3 video, 4 document,
// 5 spreadsheet, 6 website, 7 font, 8 other (every extension not listed).
std::int32_t GetOpenDialogClass(std::string_view extension) noexcept;

}  // namespace orv
