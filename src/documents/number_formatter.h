// Re-writing number texts: a number written with given or detected decimal and thousands
// separators (the import format) is recognised and written again by an export pattern such
// as "#,##0.00" (grouped thousands, two decimals), with the texts before the first and after
// the last format character kept around the number. The number of a text runs from its
// first digit to its last (what stands around it is dropped, a minus sign directly before it
// kept); a text whose digits form no number of the import format comes back unchanged.
//
// "system" separators are the program's fixed "." and ",". A formatter is made for one run
// over many texts and used by one thread; it keeps nothing between texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// How numbers are read. Set only through SetFormat.
class TNumberFormatterImportFormat {
 public:
  TNumberFormatterImportFormat(std::string_view decimalSeparator, std::string_view thousandSeparator);
  // Each separator is "system", "auto" (or empty: detected) or the separator itself.
  void SetFormat(std::string_view decimalSeparator, std::string_view thousandSeparator);

  bool FormatValid = true;                    // false: nothing is re-formatted
  bool AutoDetection = false;                 // both separators are detected
  bool AutoDetectThousandSeparator = false;   // the thousands separator is detected
  bool AutoDetectDecimalSeparator = false;    // the decimal separator is detected
  std::string DecimalSeparator;               // empty while detected
  std::string ThousandSeparator;              // empty while detected
  bool SpecialDecimalSeparator = false;       // neither "," nor "." (also empty)
  bool SpecialThousandSeparator = false;      // not one of blank, "'", ",", "." (also empty)
};

// How numbers are written, parsed from a pattern of "#", ",", "." and "0".
class TNumberFormatterExportFormat {
 public:
  explicit TNumberFormatterExportFormat(std::string_view pattern);
  void SetFormatStr(std::string_view pattern);
  const std::string& FormatStr() const noexcept { return formatStr_; }

  std::int32_t LeadingZeros = 0;          // the integer part has at least this many characters
  std::string ThousandsSeparator;         // between digit groups of the integer part
  std::int32_t ThousandsSeparatorPos = 0;  // P < 0: groups of -P-1 characters; else no grouping
  std::int32_t DecimalPlaces = 0;
  std::string DecimalSeparator;
  std::string TextBefore;
  std::string TextAfter;
  bool OmitIntPart = false;  // an integer part "0" is left out (".5")

 private:
  std::string formatStr_;
};

class TNumberFormatter {
 public:
  TNumberFormatter(std::string_view importDecimalSeparator, std::string_view importThousandSeparator,
                   std::string_view exportPattern);

  // The re-formatted number, or the text unchanged (also for whole numbers beyond 64 bits and
  // for values beyond 32 bits that would be rounded to a whole number).
  std::string FormatNumber(std::string_view text) const;
  // Recognises a number: kind 1 whole, kind 2 with a fraction; numberText is its plain form
  // (digits, an optional leading "-" and for kind 2 one decimal character).
  [[nodiscard]] bool ParseNumber(std::string_view text, std::int32_t& kind, std::string& numberText) const;
  std::string FormatInteger(std::int64_t value) const;
  // Values whose rounding to a whole number leaves the 32-bit range saturate.
  std::string FormatFloat(Extended value) const;
  // Padding and grouping of an integer text; a leading "-" stays in front of both.
  std::string ApplyIntegerFormat(std::string_view integerText) const;

  TNumberFormatterImportFormat ImportFormat;
  TNumberFormatterExportFormat ExportFormat;
};

}  // namespace orv
