// The standard security handler of encrypted PDF files, opened with the empty user
// password as a viewer opens such a file without asking: the file key (MD5 and RC4 key
// derivation of revisions 2 to 4, SHA-256 of revision 5, the iterated SHA-2 and AES hash of
// revision 6), the check of the user password, and the decryption of strings and stream
// data (RC4, AES-128, AES-256). A file whose user password is not empty, or that uses
// another handler, cannot be opened: its strings are not to be shown.
//
// Also a small reader of PDF objects (dictionaries, arrays, strings, names, numbers and
// references) for the encryption and trailer dictionaries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::fileinfo_detail {

// One parsed PDF object. Strings hold their bytes with the escapes undone; names are
// without their "/"; numbers, booleans and null keep their text; a reference "12 0 R"
// gives kind Reference with Number 12 and Generation 0.
struct PdfObject {
  enum class Kind : std::uint8_t { None, Null, Boolean, Number, String, Name, Array, Dictionary, Reference };
  Kind Type = Kind::None;
  std::string Text;
  std::int64_t Number = 0;
  std::int32_t Generation = 0;
  std::vector<PdfObject> Items;   // of an array
  std::vector<std::string> Keys;  // of a dictionary, in order, with their values
  std::vector<PdfObject> Values;

  // The entry of a dictionary; null when there is none.
  const PdfObject* Find(std::string_view key) const noexcept;
  // The value of a number entry (0 when missing or not a number).
  std::int64_t IntegerOf(std::string_view key, std::int64_t def) const noexcept;
};

// Reads the object that begins at the start of text (after blanks and comments); Kind None
// when it is none. Nesting deeper than 32 levels ends the object.
PdfObject ParsePdfObject(std::string_view text);

// The bytes of a literal "(...)" or hexadecimal "<...>" string token as it stands in the
// file (the whole token, brackets included); other text unchanged.
std::string PdfStringTokenBytes(std::string_view token);

enum class PdfSecurityState : std::uint8_t {
  Opened,  // the empty user password opens the file
  Locked,  // encrypted and not to be opened here
};

class PdfSecurity {
 public:
  // The encryption dictionary and the first element of the trailer's ID.
  PdfSecurity(const PdfObject& encrypt, std::string_view firstId);

  PdfSecurityState State() const noexcept { return state_; }
  // Whether the metadata stream is encrypted (EncryptMetadata).
  bool MetadataEncrypted() const noexcept { return encryptMetadata_; }
  // The plain bytes of a string or stream of that object; false when they cannot be
  // decrypted (a locked file, damaged data).
  bool DecryptString(std::int64_t object, std::int32_t generation, std::string_view bytes, std::string& plain) const;
  bool DecryptStream(std::int64_t object, std::int32_t generation, std::string_view bytes, std::string& plain) const;

 private:
  enum class Method : std::uint8_t { Identity, Rc4, Aes128, Aes256 };
  // The method of a crypt filter named in StrF or StmF; none for a filter not known here.
  static std::optional<Method> MethodOfFilter(const PdfObject& encrypt, std::string_view filterName);
  bool Decrypt(Method method, std::int64_t object, std::int32_t generation, std::string_view bytes,
               std::string& plain) const;
  bool OpenRevision2To4(const PdfObject& encrypt, std::string_view firstId);
  bool OpenRevision5And6(const PdfObject& encrypt, std::int64_t revision);

  PdfSecurityState state_ = PdfSecurityState::Locked;
  Method strings_ = Method::Identity, streams_ = Method::Identity;
  bool encryptMetadata_ = true;
  std::string key_;
};

}  // namespace orv::fileinfo_detail
