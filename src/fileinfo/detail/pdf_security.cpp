/*
 * Parses PDF objects from text and uses the encryption dictionary to open a file with the empty
 * user password. PdfObjectReader builds a tree of PdfObject values, from which the PdfSecurity
 * constructor picks the ciphers and derives the file key. The object counts as opened only when
 * the check value computed from that password matches the one stored under U. DecryptString and
 * DecryptStream then share Decrypt, which refuses to work in a locked state and otherwise derives
 * the key for one object from the file key.
 */
#include "fileinfo/detail/pdf_security.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>

#include "fileinfo/detail/hex_digits.h"
#include "fileinfo/detail/pdf_crypt.h"
#include "hashes/md.h"
#include "hashes/sha.h"

namespace orv::fileinfo_detail {
namespace {

// Read calls itself for nested values, so this bounds the stack that deeply nested input can use.
constexpr std::int32_t kPdfObjectMaxDepth = 32;

bool PdfIsWhite(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}
bool PdfIsDelimiter(char c) noexcept {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
         c == '%';
}

// Recursive descent over one text with a single cursor. Each read leaves pos_ behind what it
// consumed, and Kind None tells the enclosing array or dictionary to stop. The text is only viewed
// and must outlive the reader.
class PdfObjectReader {
 public:
  explicit PdfObjectReader(std::string_view text) : text_(text) {}

  // The first character selects the kind of object; what matches no bracket, quote or slash is
  // read as a word.
  PdfObject Read(std::int32_t depth) {
    PdfObject object;
    SkipWhite();
    if (pos_ >= text_.size() || depth > kPdfObjectMaxDepth) return object;
    const char c = text_[pos_];
    // Tested before the single "<" below, which would otherwise take a dictionary for a
    // hexadecimal string.
    if (c == '<' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '<') {
      pos_ += 2;
      object.Type = PdfObject::Kind::Dictionary;
      for (;;) {
        SkipWhite();
        if (pos_ >= text_.size()) break;
        if (text_.compare(pos_, 2, ">>") == 0) {
          pos_ += 2;
          break;
        }
        if (text_[pos_] != '/') {
          // No key where one belongs: the rest is not read.
          pos_ = text_.size();
          break;
        }
        std::string key = ReadName();
        PdfObject value = Read(depth + 1);
        // A key without a readable value is dropped and ends the dictionary, so Keys and Values
        // keep equal lengths, as Find requires.
        if (value.Type == PdfObject::Kind::None) break;
        object.Keys.push_back(std::move(key));
        object.Values.push_back(std::move(value));
      }
      return object;
    }
    if (c == '<' || c == '(') {
      const std::size_t start = pos_;
      // The token is first measured and then decoded as a whole. An unterminated one runs to the
      // end of the text and, lacking its closing bracket, keeps its raw characters.
      SkipString();
      object.Type = PdfObject::Kind::String;
      object.Text = PdfStringTokenBytes(text_.substr(start, pos_ - start));
      return object;
    }
    if (c == '[') {
      ++pos_;
      object.Type = PdfObject::Kind::Array;
      for (;;) {
        SkipWhite();
        if (pos_ >= text_.size()) break;
        if (text_[pos_] == ']') {
          ++pos_;
          break;
        }
        PdfObject item = Read(depth + 1);
        // Nothing readable follows, or the depth limit is reached; the items read so far are kept.
        if (item.Type == PdfObject::Kind::None) break;
        object.Items.push_back(std::move(item));
      }
      return object;
    }
    if (c == '/') {
      object.Type = PdfObject::Kind::Name;
      object.Text = ReadName();
      return object;
    }
    // A number (possibly the start of a reference) or a keyword.
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !PdfIsWhite(text_[pos_]) && !PdfIsDelimiter(text_[pos_])) ++pos_;
    const std::string_view word = text_.substr(start, pos_ - start);
    if (word.empty()) {
      // Stepping over it makes sure that the cursor moves even when no object comes out.
      ++pos_;  // a stray delimiter
      return object;
    }
    object.Text = std::string(word);
    if (word == "true" || word == "false") {
      object.Type = PdfObject::Kind::Boolean;
      return object;
    }
    if (word == "null") {
      object.Type = PdfObject::Kind::Null;
      return object;
    }
    // The sign "+" is skipped because from_chars does not accept it. A word that is not entirely
    // an integer, such as 1.5, keeps its Text and leaves Number at 0.
    std::int64_t value = 0;
    const auto [ptr, ec] =
        std::from_chars(word.data() + (word.front() == '+' ? 1 : 0), word.data() + word.size(), value);
    object.Type = PdfObject::Kind::Number;
    if (ec == std::errc() && ptr == word.data() + word.size()) {
      object.Number = value;
      // "N G R" is a reference.
      const std::size_t save = pos_;
      // Looks ahead for a generation and an "R". In "[1 2 3]" the 1 is followed by digits but no
      // R, so the cursor goes back and 2 is read as its own item.
      SkipWhite();
      const std::size_t genStart = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      std::int32_t generation = 0;
      const auto [gptr, gec] = std::from_chars(text_.data() + genStart, text_.data() + pos_, generation);
      if (pos_ > genStart && gec == std::errc()) {
        SkipWhite();
        // The R must stand alone: "1 0 R" is a reference, while in "1 0 RG" the R belongs to a
        // longer word.
        if (pos_ < text_.size() && text_[pos_] == 'R' &&
            (pos_ + 1 >= text_.size() || PdfIsWhite(text_[pos_ + 1]) || PdfIsDelimiter(text_[pos_ + 1]))) {
          ++pos_;
          object.Type = PdfObject::Kind::Reference;
          object.Generation = generation;
          return object;
        }
      }
      pos_ = save;
    }
    return object;
  }

 private:
  // A comment counts as white space and runs up to the line end, which the next pass of the loop
  // then skips.
  void SkipWhite() {
    while (pos_ < text_.size()) {
      if (PdfIsWhite(text_[pos_])) {
        ++pos_;
      } else if (text_[pos_] == '%') {
        while (pos_ < text_.size() && text_[pos_] != '\r' && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }
  // A name at "/": its characters with #xx escapes undone.
  std::string ReadName() {
    ++pos_;
    std::string name;
    while (pos_ < text_.size() && !PdfIsWhite(text_[pos_]) && !PdfIsDelimiter(text_[pos_])) {
      // Both digits must be present, so "A#20B" becomes "A B" while the "#" of "A#2" stays as it
      // is.
      if (text_[pos_] == '#' && pos_ + 2 < text_.size() && HexDigitValue(text_[pos_ + 1]) >= 0 &&
          HexDigitValue(text_[pos_ + 2]) >= 0) {
        name += static_cast<char>(HexDigitValue(text_[pos_ + 1]) * 16 + HexDigitValue(text_[pos_ + 2]));
        pos_ += 3;
      } else {
        name += text_[pos_++];
      }
    }
    return name;
  }
  // Past a string token at "(" (balanced, escapes) or "<".
  void SkipString() {
    if (text_[pos_] == '<') {
      const std::size_t end = text_.find('>', pos_);
      pos_ = end == std::string_view::npos ? text_.size() : end + 1;
      return;
    }
    // Counts open parentheses, starting with the one at the cursor, so "(a(b)c)" ends at the last
    // one and not after b.
    std::int64_t depth = 0;
    for (; pos_ < text_.size(); ++pos_) {
      const char c = text_[pos_];
      if (c == '\\') {
        // Together with the step of the loop this passes the escaped character, so that "\)" does
        // not close the string.
        ++pos_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        ++pos_;
        return;
      }
    }
    // Also brings the cursor back when a backslash at the very end has moved it beyond the text.
    pos_ = text_.size();
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The digest as 16 raw bytes rather than hexadecimal text, since it is used directly as key
// material.
std::string Md5Of(std::string_view bytes) {
  THashMD5 md5;
  const THashBytes digest = md5.HashBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()).GetBytes();
  return {digest.begin(), digest.end()};
}

// As Md5Of, for a SHA-2 class given as Hash; the result is 32, 48 or 64 raw bytes for the three
// classes used here.
template <typename Hash>
std::string Sha2Of(std::string_view bytes) {
  Hash hash;
  const THashBytes digest =
      hash.HashBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()).GetBytes();
  return {digest.begin(), digest.end()};
}

// The 32 bytes every password of revisions 2 to 4 is padded with.
constexpr std::string_view kPdfPasswordPad{
    "\x28\xBF\x4E\x5E\x4E\x75\x8A\x41\x64\x00\x4E\x56\xFF\xFA\x01\x08"
    "\x2E\x2E\x00\xB6\xD0\x68\x3E\x80\x2F\x0C\xA9\xFE\x64\x53\x69\x7A",
    32};

// The lowest count bytes of value, least significant first; higher ones are dropped. The value 258
// with count 3 gives 02 01 00. A count above 8 would shift by more than the width of the type.
std::string LittleEndianBytes(std::uint64_t value, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The hash of revision 6 for the empty password and no user key data: SHA-256 of the
// salt, then rounds of AES-128 over 64 copies of the hash, each rehashed with SHA-256,
// -384 or -512 as the sum of the first 16 encrypted bytes modulo 3 says, until at least 64
// rounds are done and the last encrypted byte is at most the round count less 32.
std::string PdfRevision6Hash(std::string_view salt) {
  std::string k = Sha2Of<THashSHA2_256>(salt);
  std::string e;
  // After 64 rounds a last byte of 40 is above 32, so the loop goes on; if it stayed 40, it would
  // end after round 72. A byte is at most 255, so round 287 is the latest possible end.
  for (std::int32_t round = 0; round < 64 || static_cast<std::uint8_t>(e.back()) > round - 32;) {
    std::string k1;
    k1.reserve(64 * k.size());
    for (int i = 0; i < 64; ++i) k1 += k;
    // The first 16 bytes of the hash are the AES key and the next 16 the IV; the shortest digest
    // used has exactly these 32. Repeated 64 times, each digest length gives whole AES blocks, so
    // no padding is needed.
    const auto* key = reinterpret_cast<const std::uint8_t*>(k.data());
    if (!AesCbcEncrypt(std::span<const std::uint8_t>(key, 16), key + 16, k1, e)) return {};
    // 256 leaves remainder 1 when divided by 3, so the sum of the bytes has the same remainder as
    // the 16 bytes read as one large number.
    int sum = 0;
    for (int i = 0; i < 16; ++i) sum += static_cast<std::uint8_t>(e[static_cast<std::size_t>(i)]);
    switch (sum % 3) {
      case 0:
        k = Sha2Of<THashSHA2_256>(e);
        break;
      case 1:
        k = Sha2Of<THashSHA2_384>(e);
        break;
      default:
        k = Sha2Of<THashSHA2_512>(e);
        break;
    }
    ++round;
    if (round > 4096) return {};  // cannot happen with a sound AES; a bound all the same
  }
  // The last round may have left 48 or 64 bytes, of which only the first 32 count.
  return k.substr(0, 32);
}

}  // namespace

// A linear search in file order, so the first of duplicate keys wins. The pointer leads into this
// object and holds only while the object lives and its Values are unchanged.
const PdfObject* PdfObject::Find(std::string_view key) const noexcept {
  for (std::size_t i = 0; i < Keys.size(); ++i)
    if (Keys[i] == key) return &Values[i];
  return nullptr;
}

// Returns def when the key is missing and also when the value is of another kind. A reference is
// not followed, so "/Length 12 0 R" gives def.
std::int64_t PdfObject::IntegerOf(std::string_view key, std::int64_t def) const noexcept {
  const PdfObject* value = Find(key);
  return value != nullptr && value->Type == Kind::Number ? value->Number : def;
}

PdfObject ParsePdfObject(std::string_view text) {
  return PdfObjectReader(text).Read(0);
}

std::string PdfStringTokenBytes(std::string_view token) {
  if (token.size() >= 2 && token.front() == '<' && token.back() == '>') {
    // Pairs of digits, white space between them ignored; an odd last digit counts as if a
    // 0 followed; a character that is no digit gives a 0 digit.
    std::string bytes;
    // The first digit of a pair waits here, with -1 for none. "<414>" gives the bytes 41 and 40,
    // the last from the closing step after the loop.
    int high = -1;
    for (const char c : token.substr(1, token.size() - 2)) {
      if (PdfIsWhite(c)) continue;
      const int digit = std::max(HexDigitValue(c), 0);
      if (high < 0) {
        high = digit;
      } else {
        bytes += static_cast<char>(high * 16 + digit);
        high = -1;
      }
    }
    if (high >= 0) bytes += static_cast<char>(high * 16);
    return bytes;
  }
  if (token.size() >= 2 && token.front() == '(' && token.back() == ')') {
    // Escapes by the literal string syntax: \n \r \t \b \f, \( \) \\, one to three octal
    // digits, a backslash before a line end joins the lines; any other escaped character
    // stands for itself.
    const std::string_view inner = token.substr(1, token.size() - 2);
    std::string bytes;
    // An escape never yields more bytes than it takes up, so the token length is enough.
    bytes.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
      // A backslash with nothing after it is kept as an ordinary character.
      if (inner[i] != '\\' || i + 1 >= inner.size()) {
        bytes += inner[i];
        continue;
      }
      const char c = inner[++i];
      switch (c) {
        case 'n':
          bytes += '\n';
          break;
        case 'r':
          bytes += '\r';
          break;
        case 't':
          bytes += '\t';
          break;
        case 'b':
          bytes += '\b';
          break;
        case 'f':
          bytes += '\f';
          break;
        case '\r':
          // A CR LF pair is one line end, so both characters vanish.
          if (i + 1 < inner.size() && inner[i + 1] == '\n') ++i;
          break;
        case '\n':
          break;
        default:
          if (c >= '0' && c <= '7') {
            int code = c - '0';
            // At most two more octal digits are taken: "\101" gives A, and "\1012" gives A
            // followed by the digit 2. Values above 255 lose their high bit.
            for (int k = 0; k < 2 && i + 1 < inner.size() && inner[i + 1] >= '0' && inner[i + 1] <= '7'; ++k)
              code = code * 8 + (inner[++i] - '0');
            bytes += static_cast<char>(code & 0xFF);
          } else {
            bytes += c;
          }
          break;
      }
    }
    return bytes;
  }
  return std::string(token);
}

// State_ starts as Locked and changes only at the very end, so each early return leaves a file
// that Decrypt refuses.
PdfSecurity::PdfSecurity(const PdfObject& encrypt, std::string_view firstId) {
  const PdfObject* filter = encrypt.Find("Filter");
  if (encrypt.Type != PdfObject::Kind::Dictionary || filter == nullptr || filter->Text != "Standard") return;
  const std::int64_t version = encrypt.IntegerOf("V", 0);
  const std::int64_t revision = encrypt.IntegerOf("R", 0);
  if (const PdfObject* flag = encrypt.Find("EncryptMetadata"); flag != nullptr && flag->Text == "false")
    encryptMetadata_ = false;
  // These versions use RC4 throughout, while 4 and 5 name a crypt filter for strings and another
  // for streams; a name that is missing means Identity, no encryption.
  if (version == 1 || version == 2) {
    strings_ = streams_ = Method::Rc4;
  } else if (version == 4 || version == 5) {
    const PdfObject* strF = encrypt.Find("StrF");
    const PdfObject* stmF = encrypt.Find("StmF");
    const std::optional<Method> strings =
        MethodOfFilter(encrypt, strF != nullptr ? std::string_view(strF->Text) : "Identity");
    const std::optional<Method> streams =
        MethodOfFilter(encrypt, stmF != nullptr ? std::string_view(stmF->Text) : "Identity");
    if (!strings || !streams) return;  // a filter this reader does not know
    strings_ = *strings;
    streams_ = *streams;
  } else {
    return;
  }
  bool opened = false;
  if (revision >= 2 && revision <= 4)
    opened = OpenRevision2To4(encrypt, firstId);
  else if (revision == 5 || revision == 6)
    opened = OpenRevision5And6(encrypt, revision);
  if (opened) state_ = PdfSecurityState::Opened;
}

// Follows the name through CF to the entry CFM. A missing link on the way gives nullopt, which
// keeps the file locked instead of passing encrypted bytes off as plain.
std::optional<PdfSecurity::Method> PdfSecurity::MethodOfFilter(const PdfObject& encrypt, std::string_view filterName) {
  if (filterName == "Identity") return Method::Identity;
  const PdfObject* filters = encrypt.Find("CF");
  const PdfObject* filter = filters != nullptr ? filters->Find(filterName) : nullptr;
  const PdfObject* method = filter != nullptr ? filter->Find("CFM") : nullptr;
  if (method != nullptr && method->Text == "V2") return Method::Rc4;
  if (method != nullptr && method->Text == "AESV2") return Method::Aes128;
  if (method != nullptr && method->Text == "AESV3") return Method::Aes256;
  return std::nullopt;
}

bool PdfSecurity::OpenRevision2To4(const PdfObject& encrypt, std::string_view firstId) {
  const PdfObject* owner = encrypt.Find("O");
  const PdfObject* user = encrypt.Find("U");
  // These lengths guard the substr calls below; revision 2 compares 32 bytes of U and checks for
  // that itself.
  if (owner == nullptr || user == nullptr || owner->Text.size() < 32 || user->Text.size() < 16) return false;
  const std::int64_t revision = encrypt.IntegerOf("R", 0);
  // Length is in bits: 40 gives 5 bytes and 128 gives 16. The upper bound is the size of an MD5
  // digest, from which the key is cut.
  std::int64_t length = revision == 2 ? 5 : std::clamp<std::int64_t>(encrypt.IntegerOf("Length", 40) / 8, 5, 16);
  if (encrypt.IntegerOf("V", 0) == 4) length = 16;
  const auto n = static_cast<std::size_t>(length);
  // The order of the parts is fixed by the format, and any change gives another key. The empty
  // password contributes just the padding.
  std::string input(kPdfPasswordPad);
  input += std::string_view(owner->Text).substr(0, 32);
  // P is usually written as a negative number; the cast keeps its low 32 bits, so -44 becomes D4
  // FF FF FF.
  input += LittleEndianBytes(static_cast<std::uint32_t>(encrypt.IntegerOf("P", 0)), 4);
  input += firstId;
  if (revision >= 4 && !encryptMetadata_) input += std::string("\xFF\xFF\xFF\xFF", 4);
  std::string hash = Md5Of(input);
  // Only the first n bytes are hashed again each time, so the key length influences the result
  // beyond the final cut.
  if (revision >= 3)
    for (int i = 0; i < 50; ++i) hash = Md5Of(std::string_view(hash).substr(0, n));
  key_ = hash.substr(0, n);
  // The user password check: the padding encrypted with the key (revision 2), or the
  // hash of the padding and the ID encrypted twenty times with varied keys.
  if (revision == 2) {
    std::string check(kPdfPasswordPad);
    Rc4Apply(AsBytes(key_), check);
    return user->Text.size() >= 32 && check == std::string_view(user->Text).substr(0, 32);
  }
  std::string check = Md5Of(std::string(kPdfPasswordPad) + std::string(firstId));
  // The first pass uses the key itself, as i is 0, and each later one XORs every key byte with i.
  // The passes run upwards from 0 to 19.
  for (int i = 0; i < 20; ++i) {
    std::string varied = key_;
    for (char& c : varied) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ i);
    Rc4Apply(AsBytes(varied), check);
  }
  // Only 16 bytes are compared, the length of the MD5 result.
  return check == std::string_view(user->Text).substr(0, 16);
}

// U holds a 32-byte hash, an 8-byte validation salt and an 8-byte key salt. With the empty
// password the hash input is the salt alone: the first salt proves the password, the second gives
// the key that unwraps UE.
bool PdfSecurity::OpenRevision5And6(const PdfObject& encrypt, std::int64_t revision) {
  const PdfObject* user = encrypt.Find("U");
  const PdfObject* userKey = encrypt.Find("UE");
  if (user == nullptr || userKey == nullptr || user->Text.size() < 48 || userKey->Text.size() < 32) return false;
  const std::string_view u = user->Text;
  const std::string_view validationSalt = u.substr(32, 8), keySalt = u.substr(40, 8);
  const std::string check = revision == 5 ? Sha2Of<THashSHA2_256>(validationSalt) : PdfRevision6Hash(validationSalt);
  // The size test catches the empty string that PdfRevision6Hash returns on failure.
  if (check.size() != 32 || check != u.substr(0, 32)) return false;
  const std::string intermediate = revision == 5 ? Sha2Of<THashSHA2_256>(keySalt) : PdfRevision6Hash(keySalt);
  const std::uint8_t zeroIv[16] = {};
  // UE is exactly two blocks without padding, hence the false. The result goes straight into key_,
  // the 32-byte file key.
  return AesCbcDecrypt(AsBytes(intermediate), zeroIv, std::string_view(userKey->Text).substr(0, 32), false, key_) &&
         key_.size() == 32;
}

bool PdfSecurity::Decrypt(Method method, std::int64_t object, std::int32_t generation, std::string_view bytes,
                          std::string& plain) const {
  // Clearing first leaves no old content behind on failure; it also means that bytes must not view
  // plain.
  plain.clear();
  if (state_ != PdfSecurityState::Opened) return false;
  if (method == Method::Identity) {
    plain = std::string(bytes);
    return true;
  }
  std::string key = key_;
  // AES-256 uses the file key directly; the other ciphers mix in the object, so equal texts in
  // different objects encrypt differently.
  if (method != Method::Aes256) {
    // The key of one object: the file key with the object's number and generation.
    std::string input = key_ + LittleEndianBytes(static_cast<std::uint64_t>(object), 3) +
                        LittleEndianBytes(static_cast<std::uint32_t>(generation), 2);
    if (method == Method::Aes128) input += "sAlT";
    // The object key is five bytes longer than the file key, up to the 16 of MD5: a 5-byte file
    // key gives 10 bytes, a 16-byte one stays at 16.
    key = Md5Of(input).substr(0, std::min<std::size_t>(key_.size() + 5, 16));
  }
  if (method == Method::Rc4) {
    plain = std::string(bytes);
    Rc4Apply(AsBytes(key), plain);
    return true;
  }
  // AES: the first block is the initialisation vector.
  if (bytes.size() < 16) return false;
  // An IV with no data after it counts as an empty text; the padding check in AesCbcDecrypt would
  // reject it.
  if (bytes.size() == 16) return true;
  return AesCbcDecrypt(AsBytes(key), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.substr(16), true,
                       plain);
}

bool PdfSecurity::DecryptString(std::int64_t object, std::int32_t generation, std::string_view bytes,
                                std::string& plain) const {
  return Decrypt(strings_, object, generation, bytes, plain);
}

bool PdfSecurity::DecryptStream(std::int64_t object, std::int32_t generation, std::string_view bytes,
                                std::string& plain) const {
  return Decrypt(streams_, object, generation, bytes, plain);
}

}  // namespace orv::fileinfo_detail
