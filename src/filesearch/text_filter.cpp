#include "filesearch/text_filter.h"

#include <algorithm>

#include "codepages/catalogue.h"
#include "core/basic.h"
#include "core/textshape.h"
#include "filesearch/detail/text_probe.h"
#include "textfiles/linebreaks.h"

namespace orv {
namespace {

constexpr std::int32_t kLineBreakKeepId = 3;
constexpr std::int32_t kLineBreakSystemId = 4;

// The line break "system" stands for, here as in every other setting (LF).
std::int32_t TextFilterSystemLineBreak() noexcept {
  return static_cast<std::int32_t>(LineBreakCharsToId(LineBreakIdToChars(kLineBreakSystem), kLineBreakLf));
}

void SplitPieces(std::string_view text, TStrArray& pieces) {
  TByteSet separators;
  for (char c : std::string_view(",/;|")) separators.set(static_cast<unsigned char>(c));
  SplitStringByCharSet(pieces, separators, text);
}

bool Contains(const TIntArray& ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

TStrArray TextFilterListPieces(std::string_view text) {
  TStrArray pieces;
  SplitPieces(text, pieces);
  for (std::string& piece : pieces) piece = TrimSides(piece, true, true);
  pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
  return pieces;
}

std::string TextFilterLineBreakKeyword(std::int32_t lineBreak) {
  switch (lineBreak) {
    case 2:
      return "auto";
    case 3:
      return "keep";
    case 4:
      return "system";
    case 5:
      return "binary";
    case 6:
      return "rnl";
    case 7:
      return "nochar";
    case 9:
      return "tab";
    case 10:
      return "lf";
    case 11:
      return "vt";
    case 12:
      return "ff";
    case 13:
      return "cr";
    case 21:
      return "nl";
    case 29:
      return "gs";
    case 30:
      return "rs";
    case 31:
      return "us";
    case 37:
      return "lf_ebcdic";
    case 85:
      return "nel";
    case 155:
      return "eol";
    case 1310:
      return "crlf";
    case 2028:
      return "ls";
    case 2029:
      return "ps";
    default:
      return "unknown";
  }
}

TTextFileFilterObj::TTextFileFilterObj(std::string_view encoding, std::string_view bom, std::string_view lineBreak)
    : storedEncoding_(encoding), storedBom_(bom), storedLineBreak_(lineBreak) {
  SetFilters(encoding, bom, lineBreak);
}

void TTextFileFilterObj::Reset() {
  encodingMode_ = kOff;
  codePageId_ = 0;
  codePageIds_.clear();
  bomMode_ = kBomOff;
  lineBreakMode_ = kOff;
  lineBreakId_ = 0;
  lineBreakIds_.clear();
  encodingText_ = bomText_ = lineBreakText_ = "all";
  allowAllFiles_ = true;
}

bool TTextFileFilterObj::SetFilters(std::string_view encoding, std::string_view bom, std::string_view lineBreak) {
  Reset();
  if (!encoding.empty() && encoding != "all") {
    TStrArray pieces;
    SplitPieces(encoding, pieces);
    TIntArray ids;
    for (const std::string& piece : pieces) {
      const std::int32_t id = CodePageNameToId(piece, -1);
      if (id != -1) ids.push_back(id);
    }
    if (ids.size() == 1) {
      encodingMode_ = kOne;
      codePageId_ = ids[0];
      encodingText_ = GetCodePageIsoName(ids[0], true, true);
    } else if (ids.size() > 1) {
      encodingMode_ = kList;
      codePageIds_ = std::move(ids);
      encodingText_ = encoding;
    }
  }
  if (!bom.empty() && bom != "all") {
    if (bom == "1") {
      bomMode_ = kBomRequired;
      bomText_.assign(1, '1');
    } else if (bom == "0") {
      bomMode_ = kBomForbidden;
      bomText_.assign(1, '0');
    }
  }
  if (!lineBreak.empty() && lineBreak != "all") {
    TStrArray pieces;
    SplitPieces(lineBreak, pieces);
    TIntArray ids;
    for (const std::string& piece : pieces) {
      const std::int32_t id = filesearch_detail::LineBreakKeywordToId(piece, kLineBreakKeepId);
      if (id != kLineBreakKeepId) ids.push_back(id);
    }
    if (ids.size() == 1) {
      lineBreakMode_ = kOne;
      lineBreakText_ = TextFilterLineBreakKeyword(ids[0]);
      lineBreakId_ = ids[0] == kLineBreakSystemId ? TextFilterSystemLineBreak() : ids[0];
    } else if (ids.size() > 1) {
      lineBreakMode_ = kList;
      for (std::int32_t& id : ids)
        if (id == kLineBreakSystemId) id = TextFilterSystemLineBreak();
      lineBreakIds_ = std::move(ids);
      lineBreakText_ = lineBreak;
    }
  }
  allowAllFiles_ = encodingMode_ == kOff && bomMode_ == kBomOff && lineBreakMode_ == kOff;
  return true;
}

void TTextFileFilterObj::SetFilterStrEncoding(std::string_view text) {
  if (text == encodingText_) return;
  const std::string bom = bomText_, lineBreak = lineBreakText_;
  SetFilters(text, bom, lineBreak);
}

void TTextFileFilterObj::SetFilterStrBOM(std::string_view text) {
  if (text == bomText_) return;
  const std::string encoding = encodingText_, lineBreak = lineBreakText_;
  SetFilters(encoding, text, lineBreak);
}

void TTextFileFilterObj::SetFilterStrLineBreakType(std::string_view text) {
  if (text == lineBreakText_) return;
  const std::string encoding = encodingText_, bom = bomText_;
  SetFilters(encoding, bom, text);
}

void TTextFileFilterObj::Assign(const TTextFileFilterObj& other) {
  SetFilters(other.encodingText_, other.bomText_, other.lineBreakText_);
}

void TTextFileFilterObj::RestoreStored() {
  SetFilters(storedEncoding_, storedBom_, storedLineBreak_);
}

std::int32_t TTextFileFilterObj::GetFilterCount() const {
  if (allowAllFiles_) return 0;
  return (encodingMode_ != kOff ? 1 : 0) + (bomMode_ != kBomOff ? 1 : 0) + (lineBreakMode_ != kOff ? 1 : 0);
}

bool TTextFileFilterObj::ArePropertiesAllowed(std::int32_t encoding, bool bom, std::int32_t lineBreak) const {
  if (encodingMode_ == kOne && (codePageId_ < 0 || encoding != codePageId_)) return false;
  if (encodingMode_ == kList && (encoding < 0 || !Contains(codePageIds_, encoding))) return false;
  if (bomMode_ == kBomRequired && !bom) return false;
  if (bomMode_ == kBomForbidden && bom) return false;
  if (lineBreakMode_ == kOne && (lineBreakId_ < 0 || lineBreak != lineBreakId_)) return false;
  if (lineBreakMode_ == kList && (lineBreak < 0 || !Contains(lineBreakIds_, lineBreak))) return false;
  return true;
}

bool TTextFileFilterObj::IsFileAllowed(std::string_view path) const {
  if (allowAllFiles_) return true;
  std::int32_t encoding = -1, lineBreak = 1;
  bool bom = false;
  if (!filesearch_detail::ProbeTextFile(path, encoding, bom, lineBreak)) return false;
  return ArePropertiesAllowed(encoding, bom, lineBreak);
}

}  // namespace orv
