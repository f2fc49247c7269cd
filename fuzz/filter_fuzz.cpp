// LIBS: filesearch
// Filter texts come from the command line, settings files and the folder dialog: every
// parser must end, and testing names and dates against whatever it built must not fail.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "filesearch/date_filter.h"
#include "filesearch/extension_filter.h"
#include "filesearch/filter_terms.h"
#include "filesearch/name_filter.h"
#include "filesearch/size_filter.h"
#include "filesearch/text_filter.h"

namespace {

orv::TDateTime FixedNow() {
  return 45000.5;
}  // 2023-03-15 12:00

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint16_t bits = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  // The filter text, then after a NUL byte the text tested against it.
  const std::size_t cut = rest.find('\0');
  const std::string_view text = rest.substr(0, cut);
  const std::string_view subject =
      cut == std::string_view::npos ? std::string_view("/a/b c/d.e") : rest.substr(cut + 1);

  orv::TFileNameFilterOptions options;
  options.IsRegex = bits & 1;
  options.MatchCase = bits & 2;
  options.MatchAll = bits & 4;
  options.Start = bits & 8;
  options.End = bits & 16;
  options.WholeWords = bits & 32;
  options.WholeWordsFront = bits & 64;
  options.WholeWordsBack = bits & 128;
  options.IgnoreDiacritics = bits & 256;
  const std::string levels = (bits & 512) ? "1,3-5" : "";

  for (std::int32_t kind : {orv::TFileNameFilterObj::kFileNames, orv::TFileNameFilterObj::kFolderPaths}) {
    orv::TFileNameFilterObj filter(kind, text, options, levels, (bits & 1024) ? "0-3" : "");
    (void)filter.Matches(subject);
    const std::string rewritten = orv::ApplyFilterOptionsToTerms(text, options, levels);
    filter.SetFilter(rewritten, {}, {});
    (void)filter.Matches(subject);
  }

  orv::TFileDateFilterObj dates;
  dates.SetClock(FixedNow);
  dates.SetFilters(text, subject, text);
  (void)dates.IsDateAllowed(44000.25, 45000.75, -700000.0);

  orv::TFileSizeFilterObj sizes;
  sizes.SetSizeStrs(text, subject);
  if (sizes.SizeMin() < -1 || sizes.SizeMax() < -1) __builtin_trap();
  (void)sizes.IsSizeAllowed(1024);

  orv::TFileExtensionFilterObj extensions(text, (bits & 2048) ? subject : std::string_view(), {});
  extensions.SetFilterFileType(subject);
  (void)extensions.IsFileAllowed(subject, bits & 4096);
  (void)extensions.GetOpenDialogFilter();
  orv::TTextFileFilterObj texts(text, subject, subject);
  (void)texts.ArePropertiesAllowed(65001, bits & 1, 1310);
  texts.SetFilterStrLineBreakType(text);
  return 0;
}
