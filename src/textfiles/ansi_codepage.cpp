#include "textfiles/ansi_codepage.h"

#include "codepages/coverage.h"

namespace orv {

std::int32_t GetAnsiCodePage() { return CoverageAnsiCodePage(); }

}  // namespace orv
