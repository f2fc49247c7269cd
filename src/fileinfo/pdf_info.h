// The version, page count and document information of a PDF file, read without a full PDF
// parser: the cross-reference sections (classic tables, cross-reference streams, and both
// in hybrid files, with incremental updates) are followed from "startxref" to the Info
// dictionary and the catalog; text strings are UTF-16 or UTF-8 after a byte order mark and
// PDFDocEncoding without one; the page count is the Count of the catalog's page tree, or,
// without one, page objects counted by a streaming scan of the bytes; the catalog's XMP metadata
// (plain or deflated) fills what the Info dictionary leaves empty, and an Info dictionary
// without a date gives "0000-00-00 00:00:00" unless the XMP has it. An encrypted file is
// opened with the empty user password, as viewers open it without asking; the strings and
// streams of one that cannot be opened so are not read.
//
// Files are untrusted: the Prev chain is followed with a set of visited offsets, sections
// and objects are read in bounded blocks, inflated data is capped, and the object table is
// sparse (an object number far beyond the file costs nothing). One object per file and
// thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"

namespace orv {

class TReadStream;
namespace fileinfo_detail {
struct PdfObject;
class PdfSecurity;
}  // namespace fileinfo_detail

// Limits of the reader; outside input never makes it read or inflate more than these.
inline constexpr std::int64_t kPdfMaxSectionBytes = 64ll << 20;  // one cross-reference section
inline constexpr std::int64_t kPdfMaxObjectBytes = 16ll << 20;   // one object's text
inline constexpr std::size_t kPdfMaxInflatedBytes = 64u << 20;   // one inflated stream
inline constexpr std::int32_t kPdfMaxSections = 4096;            // sections along the Prev chain
inline constexpr std::int64_t kPdfMaxChainBytes = 256ll << 20;   // all sections of the chain together
inline constexpr std::int64_t kPdfTailBytes = 4096;               // the end searched for "startxref"
inline constexpr std::int32_t kPdfMaxObjectStreams = 1024;        // object streams searched for pages
inline constexpr std::int64_t kPdfMaxPageScanBytes = 512ll << 20; // inflated bytes searched for pages

struct TXRefEntry {
  std::int64_t Offset = 0;
  std::int32_t Generation = 0;
  std::string Kind;  // "n", "f", "x" for entries of a cross-reference stream, "o" inside an object stream
  bool Defined = false;
  std::int32_t StreamObject = 0, StreamIndex = 0;  // kind "o": the object stream and the place in it
};

struct TXRefTrailer {
  std::int64_t Prev = 0;
  std::int64_t XRefStm = 0;  // the cross-reference stream of a hybrid file's classic section
  std::int32_t Info = 0, Size = 0, Length = 0, Root = 0, Columns = 0, Predictor = 0, N = 0, First = 0;
  std::vector<std::int64_t> W, Index;
};

class TDocumentInfoPDF {
 public:
  explicit TDocumentInfoPDF(const std::string& fileName = {}, bool readOutMetaInfo = true);
  ~TDocumentInfoPDF();
  TDocumentInfoPDF(const TDocumentInfoPDF&) = delete;
  TDocumentInfoPDF& operator=(const TDocumentInfoPDF&) = delete;

  void Reset();
  // False when no regular file of that name exists; else true (also for a file that is no
  // PDF). Stream errors (a file that cannot be opened or read) are raised.
  bool ReadFromFile(const std::string& fileName);
  // The same steps over a stream holding the file's bytes.
  void ReadFromStream(TReadStream& stream);

  TDateTime MetaCreatedAsDateTime() const;
  TDateTime MetaModifiedAsDateTime() const;

  // Parses a trailer or cross-reference stream dictionary text.
  static TXRefTrailer ParseTrailer(std::string_view text);
  static std::string DecodePDFString(std::string_view value);
  static std::string DecodePDFDate(std::string_view value);
  // Page objects among the bytes (the sequence /Type /Page not followed by a letter).
  static std::int32_t CountPagesInStream(TReadStream& stream);
  // The same count over a text held in memory.
  static std::int32_t CountPagesInText(std::string_view text);

  std::string FileName;
  std::int32_t PageCount = 0;
  std::string MetaTitle, MetaAuthor, MetaSubject, MetaKeywords, MetaCreated, MetaModified;
  std::string MetaApplication, MetaCreatedWith, PDFVersion;
  bool ReadOutMetaInfo = true;
  std::int32_t Tag = 0;

  // The object table: defined entries by object number.
  const std::map<std::int32_t, TXRefEntry>& XRefTable() const noexcept { return table_; }
  std::int32_t InfoObject = 0, RootObject = 0, MetadataObject = 0;

 private:
  void ReadHeader();
  void ReadXRef(std::int64_t offset);
  std::string ReadUntil(std::int64_t offset, std::string_view marker, std::int64_t limit, bool& found);
  std::string ReadXRefSection(std::int64_t offset);
  // prev and xrefStream take the trailer's Prev and XRefStm.
  void ParseXRefTable(std::string_view section, std::int64_t& prev, std::int64_t& xrefStream);
  void ParseXRefStream(std::string_view text, std::int64_t offset, std::int64_t& prev);
  void ApplyTrailer(const TXRefTrailer& trailer);
  // Takes the Encrypt entry and the first ID of the newest trailer dictionary that has one.
  void NoteEncryption(std::string_view dictionary);
  void OpenEncryption();
  // The bytes of a string of the Info dictionary, kept in object owner, as text decoded by
  // its byte order mark; decrypted first where the owner is encrypted, and empty when it
  // cannot be.
  std::string InfoText(std::string_view bytes, std::int32_t owner) const;
  // The bytes of a stream of the object that begins at "stream" in text, decrypted unless
  // decrypt is false; empty when they cannot be decrypted.
  bool StreamBytes(std::string_view text, std::size_t keyword, std::int64_t length, std::int32_t number,
                   std::string& bytes, bool decrypt = true) const;
  // The byte count of a stream of object number: its dictionary's Length, looked up where
  // it is a reference; 0 when it is unknown (the data then ends at "endstream").
  std::int64_t StreamLength(const fileinfo_detail::PdfObject& dictionary, std::int32_t number);
  void AddXRefEntry(std::int64_t number, std::int32_t generation, std::string_view kind, std::int64_t offset);
  std::string ReadObject(std::int32_t number);
  std::string ReadCompressedObject(std::int32_t number, const TXRefEntry& entry);
  // The inflated data of an object stream and the offset of its first object; false when
  // the object is no readable object stream.
  bool InflateObjectStream(std::int32_t number, std::string& data, std::size_t& first, std::int32_t& count);
  // Page objects kept inside the object streams the table points to.
  std::int32_t CountPagesInObjectStreams();
  void ReadInfoDictionary(std::int32_t number);
  void ReadCatalog(std::int32_t number);
  // The Count of the catalog's page tree root; -1 when the tree or its count is not found.
  std::int32_t PageTreeCount(std::int32_t catalog);
  void ReadXMPMetadata(std::int32_t number);

  TReadStream* stream_ = nullptr;
  std::map<std::int32_t, TXRefEntry> table_;
  std::int32_t tableLength_ = 0;  // highest object number defined plus 1
  std::int64_t chainBytes_ = 0;   // bytes read for cross-reference sections so far
  std::unique_ptr<fileinfo_detail::PdfObject> encrypt_;  // the trailer's Encrypt value
  std::string firstId_;
  std::unique_ptr<fileinfo_detail::PdfSecurity> security_;
};

// Inflates zlib data (with its header) into out, at most maxOutput bytes; false on damaged
// data or when the output would exceed the limit. Trailing bytes after the end are ignored.
bool InflateZlibLimited(std::string_view data, std::size_t maxOutput, std::string& out);

}  // namespace orv
