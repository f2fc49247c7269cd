// The system ANSI code page that ids 1 ("ANSI") and 2 ("WIN-ANSI") stand for: the Windows
// ANSI page of the user's locale language, or the page named by ORVALIS_ANSI_CODEPAGE. The
// coverage test judges ids 1 and 2 by the same page (codepages/coverage.h, which holds the
// rules), so what it lets through is what the codec writes and reads back.
#pragma once

#include <cstdint>

namespace orv {

// The page of this process, read from the environment once.
std::int32_t GetAnsiCodePage();

}  // namespace orv
