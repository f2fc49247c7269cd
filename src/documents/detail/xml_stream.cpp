#include "documents/detail/xml_stream.h"

#include "documents/detail/spreadsheet_markup.h"

namespace orv::xml_stream {

namespace {

bool IsXmlStreamBlank(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Appends raw text with CR LF and CR read as LF.
void AppendXmlStreamLineEnds(std::string& out, std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\r') {
      out += raw[i];
      continue;
    }
    out += '\n';
    if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
  }
}

}  // namespace

Event Scanner::Next() {
  Event event;
  if (failed_) {
    event.Kind = EventKind::Error;
    return event;
  }
  if (pendingEnd_) {
    pendingEnd_ = false;
    --depth_;
    rootClosed_ = depth_ == 0;
    event.Kind = EventKind::End;
    event.Name = pendingName_;
    return event;
  }
  // A token without its end: more text may come, or the text is broken.
  const auto fail = [&] {
    event = Event();
    if (!finished_) {
      event.Kind = EventKind::NeedMore;
      return event;
    }
    failed_ = true;
    event.Kind = EventKind::Error;
    return event;
  };
  while (pos_ < text_.size()) {
    if (text_[pos_] != '<') {
      const std::size_t end = text_.find('<', pos_);
      if (end == std::string_view::npos && !finished_) return fail();  // the text may go on
      const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
      event.Kind = EventKind::Text;
      event.Text = text_.substr(pos_, stop - pos_);
      pos_ = stop;
      return event;
    }
    const std::string_view rest = text_.substr(pos_);
    if (!finished_ && rest.size() < 9) return fail();  // "<![CDATA[" and "<!--" need their start
    if (rest.substr(0, 4) == "<!--") {
      const std::size_t end = text_.find("-->", pos_ + 4);
      if (end == std::string_view::npos) return fail();
      pos_ = end + 3;
      continue;
    }
    if (rest.substr(0, 9) == "<![CDATA[") {
      const std::size_t end = text_.find("]]>", pos_ + 9);
      if (end == std::string_view::npos) return fail();
      event.Kind = EventKind::Text;
      event.Cdata = true;
      event.Text = text_.substr(pos_ + 9, end - pos_ - 9);
      pos_ = end + 3;
      return event;
    }
    if (rest.substr(0, 2) == "<?") {
      const std::size_t end = text_.find("?>", pos_ + 2);
      if (end == std::string_view::npos) return fail();
      pos_ = end + 2;
      continue;
    }
    if (rest.substr(0, 2) == "<!") {
      // Document type, with an internal subset in brackets.
      std::int32_t brackets = 0;
      std::size_t i = pos_ + 2;
      for (; i < text_.size(); ++i) {
        if (text_[i] == '[') ++brackets;
        if (text_[i] == ']') --brackets;
        if (text_[i] == '>' && brackets <= 0) break;
      }
      if (i >= text_.size()) return fail();
      pos_ = i + 1;
      continue;
    }
    const bool closing = rest.size() > 1 && rest[1] == '/';
    std::size_t i = pos_ + (closing ? 2 : 1);
    const std::size_t nameStart = i;
    while (i < text_.size() && !IsXmlStreamBlank(text_[i]) && text_[i] != '/' && text_[i] != '>') ++i;
    const std::string_view name = text_.substr(nameStart, i - nameStart);
    if (name.empty()) return fail();
    const std::size_t attrStart = i;
    char quote = 0;
    for (; i < text_.size(); ++i) {
      const char c = text_[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    if (i >= text_.size()) return fail();
    const bool empty = !closing && i > attrStart && text_[i - 1] == '/';
    event.Name = name;
    pos_ = i + 1;
    // Broken markup: nothing after it is read.
    const auto broken = [&] {
      failed_ = true;
      event = Event();
      event.Kind = EventKind::Error;
      return event;
    };
    if (closing) {
      // The end tag must name the element open last.
      if (depth_ == 0) return broken();
      if (strict_) {
        const std::size_t from = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
        if (std::string_view(openNames_).substr(from) != name) return broken();
        openNames_.resize(from);
        openEnds_.pop_back();
      }
      --depth_;
      rootClosed_ = depth_ == 0;
      event.Kind = EventKind::End;
      return event;
    }
    if (strict_ && rootClosed_) return broken();  // a second root element
    event.Kind = EventKind::Start;
    event.Attributes = text_.substr(attrStart, i - attrStart - (empty ? 1 : 0));
    ++depth_;
    if (empty) {
      pendingEnd_ = true;
      pendingName_ = name;
    } else if (strict_) {
      openNames_ += name;
      openEnds_.push_back(openNames_.size());
    }
    return event;
  }
  if (strict_ && finished_ && depth_ > 0) {
    failed_ = true;  // elements never closed
    event.Kind = EventKind::Error;
    return event;
  }
  event.Kind = finished_ ? EventKind::Done : EventKind::NeedMore;
  return event;
}

void Scanner::Feed(std::string_view piece) {
  buffer_.erase(0, pos_);
  buffer_.append(piece);
  pos_ = 0;
  text_ = buffer_;
}

ZipReadStatus ScanZipEntry(const TZipFileExtractor& zip, std::string_view entryName,
                           const std::function<bool(const Scanner&, const Event&)>& handle, bool& empty,
                           Check check) {
  Scanner scan(check);
  bool stopped = false;
  empty = true;
  const auto drain = [&] {
    while (!stopped) {
      const Event e = scan.Next();
      if (e.Kind == EventKind::NeedMore) return;
      if (!handle(scan, e) || e.Kind == EventKind::Done || e.Kind == EventKind::Error) stopped = true;
    }
  };
  const ZipReadStatus status = zip.ExtractToSink(entryName, [&](std::string_view piece) {
    if (!piece.empty()) empty = false;
    if (stopped) return;
    scan.Feed(piece);
    drain();
  });
  if (status == ZipReadStatus::Ok && !stopped && !empty) {
    scan.Finish();
    drain();
  }
  return status;
}

std::string_view LocalName(std::string_view qualifiedName) noexcept {
  const std::size_t colon = qualifiedName.find(':');
  return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

bool FindAttribute(std::string_view attributes, std::string_view localName, std::string& value) {
  std::size_t i = 0;
  while (i < attributes.size()) {
    while (i < attributes.size() && IsXmlStreamBlank(attributes[i])) ++i;
    const std::size_t nameStart = i;
    while (i < attributes.size() && attributes[i] != '=' && !IsXmlStreamBlank(attributes[i])) ++i;
    const std::string_view name = attributes.substr(nameStart, i - nameStart);
    while (i < attributes.size() && IsXmlStreamBlank(attributes[i])) ++i;
    if (i >= attributes.size() || attributes[i] != '=') return false;
    ++i;
    while (i < attributes.size() && IsXmlStreamBlank(attributes[i])) ++i;
    if (i >= attributes.size() || (attributes[i] != '"' && attributes[i] != '\'')) return false;
    const char quote = attributes[i++];
    const std::size_t end = attributes.find(quote, i);
    if (end == std::string_view::npos) return false;
    if (!name.empty() && LocalName(name) == localName) {
      value = spreadsheet_detail::XmlDecodeText(attributes.substr(i, end - i));
      return true;
    }
    i = end + 1;
  }
  return false;
}

void AppendText(std::string& out, const Event& text) {
  if (text.Cdata || text.Text.find('&') == std::string_view::npos) {
    if (text.Text.find('\r') == std::string_view::npos) {
      out += text.Text;
    } else {
      AppendXmlStreamLineEnds(out, text.Text);
    }
    return;
  }
  if (text.Text.find('\r') == std::string_view::npos) {
    out += spreadsheet_detail::XmlDecodeText(text.Text);
    return;
  }
  // Literal line ends are read as LF before references are resolved (a &#13; stays CR).
  std::string lines;
  AppendXmlStreamLineEnds(lines, text.Text);
  out += spreadsheet_detail::XmlDecodeText(lines);
}

}  // namespace orv::xml_stream
