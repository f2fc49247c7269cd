// TDocDOCX: writes a TBaseDocument as an Office Open XML word-processing package (DOCX).
// Every part is built with the XML builder; the package is made in a fresh work folder and
// replaces the target only when everything was written, so a failed save leaves an existing
// target as it was.
//
// A document is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "documents/base_document.h"

namespace orv {

class TXMLNode;

class TDocDOCX : public TBaseDocument {
 public:
  // Default font Calibri (also for the headings and the page style); the DOCX maker credit
  // as creator.
  TDocDOCX();

  // False, with the target untouched, when the target is a folder, an embedded image cannot
  // be read, or any write fails.
  [[nodiscard]] bool SaveToFile(std::string_view fileName);

  // The parts' texts. BuildDocumentRelationships assigns relationship numbers, media names
  // and image sizes and must run before BuildDocument; it reads image sizes from the files
  // unless given their bytes (in EmbeddedContent order, one per image entry).
  void BuildContentTypes(std::string& out) const;
  void BuildPackageRelationships(std::string& out) const;
  void BuildDocumentRelationships(std::string& out);
  void BuildDocument(std::string& out) const;
  void BuildStyles(std::string& out) const;
  void BuildHeader(std::string& out) const { BuildHeaderFooter("w:hdr", out); }
  void BuildFooter(std::string& out) const { BuildHeaderFooter("w:ftr", out); }
  void BuildHeaderFooter(std::string_view rootName, std::string& out) const;
  void BuildFontTable(std::string& out) const;
  void BuildAppProperties(std::string& out) const;
  void BuildCoreProperties(std::string& out) const;

  void WriteParagraphStyle(TXMLNode& styleNode, std::string_view styleId, const TDocParagraphStyle& style,
                           std::string_view name, std::string_view basedOn = {}, std::string_view next = {}) const;

  std::int32_t HeaderRelationNumber = 0;
  std::int32_t FooterRelationNumber = 0;
};

// What an embedded picture is: size in pixels, the media part's extension and content type.
struct TDocxImageFacts {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::string Extension;
  std::string ContentType;
};

// Facts of PNG, GIF, JPEG, BMP, TIFF and WebP bytes; false (facts empty) for anything else.
bool ReadImageFacts(std::string_view bytes, TDocxImageFacts& facts);

// Width and height in pixels of the pictures ReadImageFacts knows; false (both 0) for anything else.
bool ReadImageSize(std::string_view bytes, std::int32_t& width, std::int32_t& height);

}  // namespace orv
