// What the file list derives from an extension beyond its category
// (filesearch/file_categories.h): whether the audio and video readers support the format,
// and the category names in the interface language.
//
// Extensions are given without their dot; they are compared after ASCII upper-casing.
// The eligibility tests are stateless (any thread); the name functions read Lang and
// belong to the thread that loads the interface language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// An audio file (category 3) whose extension the audio reader supports (27 extensions).
[[nodiscard]] bool IsReadableAudioExtension(std::string_view extension) noexcept;
// A video file (category 4) whose extension the video reader supports (29 extensions).
[[nodiscard]] bool IsReadableVideoExtension(std::string_view extension) noexcept;

// The singular and plural names of a category 0 to 13 in the current interface language;
// empty for another number. Before the first language load: the English names.
std::string FileCategoryNameSingular(std::int32_t category);
std::string FileCategoryNamePlural(std::int32_t category);

}  // namespace orv
