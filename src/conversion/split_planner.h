// The parts of a split by lines or by characters found in a text that arrives piece by
// piece, so that a large file can be split without holding its text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/join_split.h"

namespace orv {

// Cuts as MakeSplitParts cuts with one method in force, lines or characters, and trims and
// drops parts as SaveSplitParts does (at most a minimum of one character).
class TSplitPlanner {
 public:
  // A part to write: bytes [begin, end) of the text, trimmed.
  struct TPart {
    std::int64_t begin = 0;
    std::int64_t end = 0;
  };

  // Whether the settings are ones the planner follows.
  static bool Handles(const TFileSplitSettings& s) noexcept;

  // lineBreak: what ends a line (for the lines method): one of the line-break forms.
  TSplitPlanner(const TFileSplitSettings& s, std::string lineBreak);

  void Put(std::string_view piece);
  void Finish();

  // The parts cut, written or not (the count the part names are numbered against).
  std::int32_t Count() const noexcept { return count_; }
  // The parts to write, in order.
  const std::vector<TPart>& Kept() const noexcept { return kept_; }

 private:
  unsigned char ByteAt(std::int64_t pos) const noexcept;
  void Start(std::int64_t at);
  void End(std::int64_t at);
  void SeekLead();
  void TopUpLeadBytes();
  std::int64_t LastNonBlankBefore(std::int64_t at);
  void CutLines();
  void LineBreakAt(std::int64_t at);
  void CutChars();
  void CharEndsAt(std::int64_t at);

  bool byLines_;
  std::int32_t group_;
  std::int64_t width_;
  bool trimBegin_;
  bool trimEnd_;
  std::int32_t minChars_;
  std::string lineBreak_;

  std::vector<TPart> kept_;
  std::int32_t count_ = 0;

  // The piece being cut and the last bytes before it.
  std::string_view piece_;
  std::int64_t pieceStart_ = 0;
  std::int64_t total_ = 0;
  unsigned char tail_[3] = {0, 0, 0};
  std::int64_t tailSize_ = 0;

  // The part being cut and where its text starts once trimmed (lead_), with its first bytes.
  std::int64_t partStart_ = 0;
  bool leadKnown_ = false;
  std::int64_t lead_ = 0;
  std::int64_t seekFrom_ = 0;
  unsigned char leadBytes_[4] = {0, 0, 0, 0};
  std::int64_t leadBytesSize_ = 0;
  // The first byte above a blank at or after firstFrom_ is at firstAt_ (when firstValid_).
  bool firstValid_ = false;
  std::int64_t firstFrom_ = 0;
  std::int64_t firstAt_ = 0;
  // The last byte above a blank before lastBefore_ is at lastAt_ (-1: none).
  std::int64_t lastBefore_ = 0;
  std::int64_t lastAt_ = -1;

  std::int32_t lines_ = 0;
  std::int64_t pendingBreak_ = -1;  // a line break that ended the text so far
  std::int64_t chars_ = 0;
  std::string carry_;  // the bytes of a character that may go on in the next piece
};

}  // namespace orv
