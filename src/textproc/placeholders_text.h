// Text placeholders and numbering: character and word ranges of a value put into a
// template ("%name,2,4%", "%name,word2%", "%name,words,1,3%"), the file-name placeholders
// of a path ("%name%", "%ext%", "%folder1%", "%folder-1%" and their German, Spanish and
// French synonyms), changing the numbers inside a text, and the parts of a text between or
// before occurrences of a search text.
//
// Texts are UTF-8. Range and word placeholders are found with the regular-expression
// front-end (the engines' default modifiers) with the name put into the pattern as given;
// a name whose pattern does not compile leaves its placeholders in place. Numbers inside
// placeholders read as 0 unless they are an optional sign and decimal digits within 32
// bits. Paths are POSIX paths: folder 1 is the first folder below the root, and a path has
// no drive. Nothing fails. Stateless; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// Every "%Name,From,To%" (From and To: runs of digits and "-") replaced by characters of
// value: From to To (1-based); To 0 or less: From to the end; To below From: the first To
// characters; a negative From counts from the end and then makes a non-negative To a
// count. A range that selects nothing leaves the placeholder, unless value is empty (then
// every such placeholder goes).
std::string ReplaceCharRangePlaceholder(std::string_view text, std::string_view name, std::string_view value);

// Every "%NameN%" replaced by word N of value (1-based; -1 the last word; empty when there
// is no such word; N reading as 0 leaves the placeholder). Words: whitespace runs of value
// collapsed to one space (leading ones dropped), then split at every space, or with
// useSeparatorSet at every space, ",", "-", "." and "_"; empty pieces count as words.
std::string ReplaceWordPlaceholder(std::string_view text, std::string_view name, std::string_view value,
                                   bool useSeparatorSet);

// Every "%Name,From,To%" replaced by the words From to To joined by single spaces; a
// negative From counts from the end and then makes a non-negative To a count; From or To 0,
// and ranges whose zero-based end falls below 1, leave the placeholder; anything else that
// selects nothing gives the empty text.
std::string ReplaceWordRangePlaceholder(std::string_view text, std::string_view name, std::string_view value,
                                        bool useSeparatorSet);

// The file placeholders filled from the path, placeholders found without regard to case:
// "%filepath%"/"%dateipfad%" the path, "%filename%"/"%dateiname%" the file name,
// "%name%" the name without extension with its ranges and words ("%name,2,4%",
// "%name,word2%", "%name,wordex2%", "%name,words,1,2%" and the "wort" forms), "%ext%" the
// extension with its ranges, "%path%"/"%pfad%" the folder with its trailing "/", "%drive%"
// the empty text, and for the folder words "folder", "ordner", "carpeta", "dossier" and
// "dir" with k from 1 to 51: "%Fk%" folder k below the root, "%F-k%" folder k counted from
// the innermost, with their ranges, and for "folder" and "ordner" their words ("word"/"wort"
// with the endings "ex", "s", "e" and none).
// Each placeholder is filled once: what one inserts is never read as a placeholder again.
std::string ReplaceFileNamePlaceholders(std::string_view text, std::string_view filePath);
// The value of one of those placeholders alone (a token "%" word "%"); nothing when the
// token is none of them.
std::optional<std::string> ReplaceFileNameToken(std::string_view token, std::string_view filePath);

// The text with its numbers (digit runs that fit 32 bits) changed by delta: which = 0 all
// of them, which > 0 only the which-th from the start, which < 0 only the (-which)-th from
// the end. Delta and width both 0 return the text unchanged.
std::string IncrementNumbersInText(std::string_view text, std::int32_t delta, std::int32_t which, std::int32_t width);

// One digit run plus delta. With width 0 a run that begins with "0" keeps its length by
// zeros after the sign ("007" + 1 = "008", "099" + 1 = "100", "007" - 10 = "-03"); a
// positive width pads to at least width characters the same way.
std::string IncrementNumberKeepWidth(std::string_view digits, std::int32_t delta, std::int32_t width);

// The part of the text before the last occurrence of search (up to its end with
// inclusive); the whole text when search is empty or not found. Search options as in
// textproc/search.h.
std::string TextBeforeLast(std::string_view text, std::string_view search, bool inclusive, bool matchCase,
                           bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex);

// The part between the first and the last occurrence (both included with inclusive); with a
// single occurrence that occurrence (inclusive) or the empty text; the whole text when
// search is empty or not found.
std::string TextBetweenFirstAndLast(std::string_view text, std::string_view search, bool inclusive, bool matchCase,
                                    bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex);

}  // namespace orv
