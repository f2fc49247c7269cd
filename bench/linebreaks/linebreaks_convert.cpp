// linebreaks-convert [--stream] READ WRITE INPUT OUTPUT: converts the line breaks of a UTF-8
// file. READ and WRITE are line-break parameter strings ("auto", "lf", "crlf",
// "customstr-.."). By default the file is loaded with the codec, its line break detected, the
// text converted by a line-break manager and written with the codec, as a conversion does;
// --stream converts a fixed READ type in 1 MiB buffers through TLineBreakConverter. Exit code
// 0 on success, 1 for an I/O error, 2 for unusable arguments.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "textfiles/linebreaks.h"
#include "textfiles/linebreaks_settings.h"
#include "textfiles/textfile.h"

namespace {

using orv::LineBreakId;

constexpr std::size_t kBufferSize = 1 << 20;

struct File {
  std::FILE* handle;
  explicit File(std::FILE* h) : handle(h) {}
  ~File() {
    if (handle != nullptr) std::fclose(handle);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
};

bool WriteAll(std::FILE* out, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

int Usage() {
  std::fprintf(stderr, "usage: linebreaks-convert [--stream] READ WRITE INPUT OUTPUT\n");
  return 2;
}

int ConvertWhole(const char* read, const char* write, const char* input, const char* output) {
  orv::TLineBreakManagerObj manager(orv::kLineBreakAuto, orv::kLineBreakKeep);
  manager.Read().SetParamStr(read);
  manager.Write().SetParamStr(write);
  if (manager.Read().ParamStr() != read || manager.Write().ParamStr() != write) return Usage();
  constexpr std::int32_t kUtf8 = 65001;
  std::string text;
  if (orv::ReadTextFile(input, kUtf8, 0, 0, text) != orv::TextFileStatus::Ok) {
    std::fprintf(stderr, "linebreaks-convert: cannot read %s\n", input);
    return 1;
  }
  manager.SetLineBreakOldFile(orv::DetectLineBreakInText(text));
  std::string converted;
  if (!manager.ConvertText(text, converted)) converted = std::move(text);
  if (!orv::WriteTextFile(converted, output, kUtf8, false, false, orv::kNoReplacement)) {
    std::fprintf(stderr, "linebreaks-convert: cannot write %s\n", output);
    return 1;
  }
  return 0;
}

int ConvertStream(const char* read, const char* write, const char* input, const char* output) {
  orv::TLineBreakParamObj from(orv::kLineBreakUnknown, "", 0);
  orv::TLineBreakParamObj to(orv::kLineBreakUnknown, "", 0);
  from.SetParamStr(read);
  to.SetParamStr(write);
  const LineBreakId fromType = from.LineBreakType();
  if (!orv::IsRealLineBreakId(fromType) || to.ParamStr().empty() || to.Keep() || to.AutoDetect()) return Usage();
  orv::TLineBreakConverter converter(from.GetChars(fromType), to.GetChars(fromType));
  File in(std::fopen(input, "rb"));
  File out(std::fopen(output, "wb"));
  if (in.handle == nullptr || out.handle == nullptr) {
    std::fprintf(stderr, "linebreaks-convert: cannot open %s or %s\n", input, output);
    return 1;
  }
  std::string buffer(kBufferSize, '\0');
  std::string converted;
  converted.reserve(2 * kBufferSize);
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in.handle)) > 0) {
    converted.clear();
    converter.Feed(std::string_view(buffer.data(), n), converted);
    if (!WriteAll(out.handle, converted)) return 1;
  }
  converted.clear();
  converter.Finish(converted);
  if (std::ferror(in.handle) != 0 || !WriteAll(out.handle, converted) || std::fflush(out.handle) != 0) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool stream = argc > 1 && std::strcmp(argv[1], "--stream") == 0;
  if (argc != (stream ? 6 : 5)) return Usage();
  char** args = argv + (stream ? 2 : 1);
  return stream ? ConvertStream(args[0], args[1], args[2], args[3]) : ConvertWhole(args[0], args[1], args[2], args[3]);
}
