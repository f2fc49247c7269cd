// The facts of one document file for the document columns of the file list: title,
// author, dates, application, language and counts. The reader is chosen by the extension
// and, failing that, by the first bytes (PDF, RTF, compound files). Nothing throws out of
// a read: errors end in Error. ZIP entries, RTF and HTML texts are read up to the limits
// below, not whole. One object per thread.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

enum class ZipReadStatus : std::int32_t;

enum TDocumentInfoFormat : std::int32_t { difUnknow, difPDF, difRTF, difOML, difODF, difHTML, difEPUB, difCFBF };

// The largest ZIP entry read for its metadata, the largest content part counted for its
// pages, and the bytes of an RTF or HTML file read for its facts.
inline constexpr std::uint64_t kDocumentMetaEntryLimit = 16ull << 20;
inline constexpr std::uint64_t kDocumentContentEntryLimit = 64ull << 20;
inline constexpr std::int64_t kDocumentTextLimit = 16ll << 20;

// The magic test: the first bytes of a file of at least 10 bytes.
TDocumentInfoFormat SniffDocumentFormat(const std::string& fileName);

class TDocumentInfo {
 public:
  explicit TDocumentInfo(const std::string& fileName = {});

  void Reset();
  bool ReadFromFile(const std::string& fileName);

  bool ReadPDF(const std::string& fileName);
  bool ReadRTF(const std::string& fileName);
  bool ReadOOXML(const std::string& fileName);
  bool ReadODF(const std::string& fileName);
  bool ReadEPUB(const std::string& fileName);
  bool ReadCFBF(const std::string& fileName);
  bool ReadHTML(const std::string& fileName);

  std::string FileName;
  // The format whose reader read the file; difUnknow when none did.
  TDocumentInfoFormat Format = difUnknow;
  std::string MetaTitle, MetaAuthor, MetaSubject, MetaDescription, MetaKeywords;
  std::string MetaCreated, MetaModified, MetaPrinted, MetaApplication, MetaCreatedWith, Language;
  std::int32_t PageCount = 0, ParagraphCount = 0, CellCount = 0, WordCount = 0;
  std::int32_t CharCountWithSpaces = 0, CharCountWithoutSpaces = 0, EditingTime = 0, Revision = 0;
  std::string PDFVersion;
  // "Error [" + class + "]: " + message of what stopped the reading: an exception, or a
  // package (DOCX, ODT, EPUB ...) that is no readable ZIP archive ("Error [EArchiveError]:
  // the file is not a ZIP archive"). After a package error the first bytes are still tested
  // for another format, whose facts are then read; the error stays.
  std::string Error;
  std::int32_t Tag = 0;

 private:
  bool ReadByFormat(TDocumentInfoFormat format, const std::string& fileName);
  // Notes the result of a package's first ZIP read; false when the archive itself failed.
  bool PackageReadable(ZipReadStatus status);

  std::string packageError_;  // the text of a package that is no readable ZIP archive
};

}  // namespace orv
