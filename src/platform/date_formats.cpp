/*
 * Translates strftime formats into patterns of the letters d, m, y, h, n and s, and applies this
 * to the date and time formats of the user's locale. The conversion walks the format once, calls
 * itself for composite fields such as %F, and quotes literal text that would read as a pattern
 * letter. Blanks and commas left at the ends by dropped parts are trimmed last.
 */
#include "platform/date_formats.h"

#include <langinfo.h>
#include <locale.h>

#include <string>

namespace orv::platform {
namespace {

// Setting bit 0x20 folds capitals to small letters, so 'D' is matched as 'd'.
bool IsPatternLetter(char c) {
  switch (c | 0x20) {
    case 'd':
    case 'm':
    case 'y':
    case 'h':
    case 'n':
    case 's':
    case 'z':
    case 'a':
      return true;
    default:
      return false;
  }
}

// Each clashing character is quoted singly, a quote mark by the other kind: "%d de %B" gives dd
// "d"e mm.
void AppendLiteral(std::string& out, char c) {
  if (!IsPatternLetter(c) && c != '"' && c != '\'') {
    out += c;
    return;
  }
  out += c == '"' ? '\'' : '"';
  out += c;
  out += c == '"' ? '\'' : '"';
}

// Drops the blank that stood before a left-out part ("%I:%M:%S %p").
void DropTrailingBlank(std::string& out) {
  if (!out.empty() && out.back() == ' ') out.pop_back();
}

void Convert(std::string_view format, std::string& out, int depth) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // A "%" that ends the format has no field letter and is kept as text.
    if (c != '%' || i + 1 >= format.size()) {
      AppendLiteral(out, c);
      continue;
    }
    char f = format[++i];
    // Flags and modifiers of glibc ("%-d", "%Ey", "%Od"): "-" leaves out the leading zero.
    bool unpadded = false;
    while ((f == '-' || f == '_' || f == '0' || f == '^' || f == '#' || f == 'E' || f == 'O') &&
           i + 1 < format.size()) {
      unpadded = unpadded || f == '-';
      f = format[++i];
    }
    // With the "-" flag only the first letter is kept: "%-d" gives "d", "%d" gives "dd".
    const auto field = [&out, unpadded](const char* padded) { out += unpadded ? std::string(1, padded[0]) : padded; };
    const auto nested = [&](std::string_view inner) {
      if (depth < 2) Convert(inner, out, depth + 1);
    };
    switch (f) {
      case 'd':
        field("dd");
        break;
      case 'e':
        out += 'd';
        break;
      case 'm':
        field("mm");
        break;
      case 'b':
      case 'B':
      case 'h':
        // Month names become the month number: "%d %b %Y" gives "dd mm yyyy".
        out += "mm";
        break;
      case 'y':
        out += "yy";
        break;
      case 'Y':
      case 'G':
        out += "yyyy";
        break;
      case 'H':
      case 'I':
        field("hh");
        break;
      case 'k':
      case 'l':
        out += 'h';
        break;
      case 'M':
        // Minutes are "nn" because "mm" is already the month.
        field("nn");
        break;
      case 'S':
        field("ss");
        break;
      case 'D':
        nested("%m/%d/%y");
        break;
      case 'F':
        nested("%Y-%m-%d");
        break;
      case 'T':
      case 'r':
        nested("%H:%M:%S");
        break;
      case 'R':
        nested("%H:%M");
        break;
      case 'n':
      case 't':
        out += ' ';
        break;
      case '%':
        out += '%';
        break;
      default:
        // A weekday, the am/pm mark, a time zone: left out with the blank before it.
        DropTrailingBlank(out);
        break;
    }
  }
}

}  // namespace

std::string DatePatternFromStrftime(std::string_view format) {
  std::string out;
  Convert(format, out, 0);
  // A part left out at the start leaves its separator behind (", %d.%m.%Y").
  std::size_t start = 0;
  while (start < out.size() && (out[start] == ' ' || out[start] == ',')) ++start;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.substr(start);
}

// Reads the locale from the environment without changing that of the process; the preset formats
// stay when it cannot be loaded or has an empty entry.
TSystemDateFormats SystemDateFormats() {
  std::string date = "%m/%d/%y", time = "%H:%M:%S";
  if (locale_t user = ::newlocale(LC_TIME_MASK, "", nullptr); user != nullptr) {
    // Copied into the string at once, since the pointer belongs to the locale freed below.
    if (const char* d = ::nl_langinfo_l(D_FMT, user); d != nullptr && *d != '\0') date = d;
    if (const char* t = ::nl_langinfo_l(T_FMT, user); t != nullptr && *t != '\0') time = t;
    ::freelocale(user);
  }
  return {DatePatternFromStrftime(date), DatePatternFromStrftime(time)};
}

}  // namespace orv::platform
