// TDocODT: writes a TBaseDocument as an OpenDocument text package (ODT, version 1.2), with
// "mimetype" first and stored. The package is made in a fresh work folder and replaces the
// target only when everything was written, so a failed save leaves an existing target as it
// was.
//
// A document is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "documents/base_document.h"

namespace orv {

class TXMLNode;

// The most text columns a page layout is written with.
inline constexpr std::int32_t kMaxOdtPageColumns = 1000;

class TDocODT : public TBaseDocument {
 public:
  // The ODT maker credit as creator; the switches off.
  TDocODT();

  // False, with the target untouched, when the target is a folder or any write fails.
  [[nodiscard]] bool SaveToFile(std::string_view fileName);

  // The parts' texts.
  void BuildMimeType(std::string& out) const { out = "application/vnd.oasis.opendocument.text"; }
  void BuildContent(std::string& out) const;
  void BuildDocumentStyles(std::string& out) const;
  void BuildMeta(std::string& out) const;
  void BuildSettings(std::string& out) const;
  void BuildManifest(std::string& out) const;
  void BuildManifestRDF(std::string& out) const;
  // A 128 x 128 PNG picture (8-bit grey, blank).
  static std::string ThumbnailPng();

  std::unique_ptr<TXMLNode> BuildFontFaceDecls() const;
  std::unique_ptr<TXMLNode> BuildPageLayout() const;
  std::unique_ptr<TXMLNode> BuildOfficeStyles() const;
  std::unique_ptr<TXMLNode> BuildHeaderFooter(std::string_view word, std::string_view styleName,
                                              const TDocumentSection& section) const;
  void WriteParagraphStyle(TXMLNode& parent, std::string_view styleName, const TDocParagraphStyle& style,
                           std::string_view family, std::string_view parentStyle, std::string_view next,
                           std::string_view styleClass) const;

  bool AddManifestRDF = false;
  bool AddOOOAttributes = false;
  bool AddThumbnailImage = false;

  // The name under which a style-table entry is written: "Standard" is taken by the fixed
  // base style and becomes "StandardDef".
  static std::string OdtStyleName(std::string_view styleName);
};

}  // namespace orv
