// What the FLAC and Ogg readers share of their Vorbis comment lists.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileinfo/detail/texts.h"

namespace orv::fileinfo_detail {

// Appends an item named by the ASCII upper-cased key, with its index and owner.
template <class Item, class Owner>
Item& AppendComment(std::vector<std::unique_ptr<Item>>& items, Owner* owner, std::string_view name) {
  auto item = std::make_unique<Item>();
  item->Name = UpperAscii(name);
  item->Index = static_cast<std::int32_t>(items.size());
  item->Owner = owner;
  items.push_back(std::move(item));
  return *items.back();
}

// The text of the first item whose name is the upper-cased key; empty without one.
template <class Item, class Text>
std::string FirstCommentText(const std::vector<std::unique_ptr<Item>>& items, std::string_view key, Text text) {
  const std::string upper = UpperAscii(key);
  for (const auto& item : items)
    if (item->Name == upper) return text(*item);
  return {};
}

// The eight tag texts of a reader from its comments.
template <class Reader>
void FillVorbisTexts(Reader& r) {
  r.Album = r.GetTagValue("ALBUM");
  r.Artist = r.GetTagValue("ARTIST");
  r.Comment = r.GetTagValue("COMMENT");
  r.Genre = r.GetTagValue("GENRE");
  r.Title = r.GetTagValue("TITLE");
  r.Date = r.GetTagValue("DATE");
  r.TrackNumber = r.GetTagValue("TRACKNUMBER");
  r.DiscNumber = r.GetTagValue("DISCNUMBER");
}

}  // namespace orv::fileinfo_detail
