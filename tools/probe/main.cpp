// orvalis-probe SUBCOMMAND ARGS...: runs one library routine on files and prints its result.
// Exit code 0 on success, 2 for unusable arguments.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "hashes/hash_file.h"

namespace orv::probe {

// Maps the first command-line word to a handler through one constant table and returns the
// handler's result as the exit code. The handlers declared here share one signature, so a table
// row is all that ties a name to its routine. Each gets its arguments already shifted: argv[0] is
// its first own argument, not the program name. The usage text is built from the same table, so
// help and dispatch list the same subcommands.
int RunCodec(int argc, char** argv);  // codec.cpp
int RunFind(int argc, char** argv);   // find.cpp
int RunAudio(int argc, char** argv);  // audio.cpp
int RunMpeg(int argc, char** argv);   // audio.cpp
int RunId3v2(int argc, char** argv);  // audio.cpp
int RunId3(int argc, char** argv);    // audio.cpp
int RunApe(int argc, char** argv);    // audio.cpp
int RunCharMap(int argc, char** argv);  // charmap.cpp
int RunFlac(int argc, char** argv);     // lossless.cpp
int RunOgg(int argc, char** argv);      // lossless.cpp
int RunRiff(int argc, char** argv);     // lossless.cpp
int RunAiff(int argc, char** argv);     // lossless.cpp
int RunWavPack(int argc, char** argv);  // lossless.cpp
int RunMonkey(int argc, char** argv);   // lossless.cpp
int RunOffice(int argc, char** argv);   // office.cpp
int RunMedia(int argc, char** argv);    // media.cpp
int RunDocument(int argc, char** argv);  // document.cpp
int RunImage(int argc, char** argv);    // image.cpp
int RunVideo(int argc, char** argv);    // video.cpp
int RunAttr(int argc, char** argv);     // attributes.cpp
int RunVolume(int argc, char** argv);   // attributes.cpp
int RunExport(int argc, char** argv);   // export.cpp
int RunJoin(int argc, char** argv);     // export.cpp
int RunSheet(int argc, char** argv);    // export.cpp
int RunActionList(int argc, char** argv);  // actions.cpp
int RunReference(int argc, char** argv);   // actions.cpp

namespace {

// Succeeds only when the whole text is one decimal number: from_chars must report no error and
// stop exactly at the end. "12" passes; "12x", " 12", "+12" and values beyond 32 bits fail. For
// "12x" value is already set to 12 when false is returned, so callers must test the result first.
bool ParseInt(std::string_view text, std::int32_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// hash ID[,ID...] FILE...: per file one line of upper-case hexadecimal digests (several ids:
// separated by one blank, the file read once); an empty digest for an unreadable file.
int RunHash(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: orvalis-probe hash ID[,ID...] FILE...\n");
    return 2;
  }
  std::vector<std::int32_t> ids;
  std::string_view list = argv[0];
  // Cuts one id off the front per pass. For "3,17" the comma is at 1, "3" is parsed and two
  // characters are removed; the next pass finds no comma, so substr takes all of "17" and the loop
  // ends.
  for (;;) {
    const std::size_t comma = list.find(',');
    std::int32_t id = 0;
    // An empty piece, as in "3,,17" or "3,", fails here too, and the command ends before it has
    // read any file.
    if (!ParseInt(list.substr(0, comma), id)) {
      std::fprintf(stderr, "orvalis-probe: not an algorithm id: %s\n", argv[0]);
      return 2;
    }
    ids.push_back(id);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  for (int i = 1; i < argc; ++i) {
    const std::vector<std::string> digests = HashFileMulti(argv[i], ids, 16);
    std::string line;
    for (std::size_t k = 0; k < digests.size(); ++k) {
      if (k > 0) line += ' ';
      line += digests[k];
    }
    // Added even when the digests are empty, so the n-th output line belongs to the n-th file.
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  // Stays 0 whatever the files gave; a caller has to look at the lines themselves.
  return 0;
}

// The run pointer is called without a null check, so each table row must supply one.
struct Command {
  const char* name;
  const char* arguments;
  int (*run)(int argc, char** argv);  // arguments after the subcommand
};

// Searched from the top and the first match wins, so names must be distinct.
constexpr Command kCommands[] = {
    {"hash", "ID[,ID...] FILE...", RunHash},
    {"codec", "FROM|auto TO[+bom] IN OUT | detect FILE...", RunCodec},
    {"find",
     "DIR [--ext LIST] [--type IDS] [--name FILTER] [--path FILTER] [--regex] [--case] [--size-min TEXT] "
     "[--size-max TEXT] [--modified TEXT] [--hidden] [--folders] [--flat] [--count]",
     RunFind},
    {"audio", "FILE...", RunAudio},
    {"mpeg", "FILE...", RunMpeg},
    {"id3v2", "FILE...", RunId3v2},
    {"id3", "FILE [OFFSET]", RunId3},
    {"ape", "FILE...", RunApe},
    {"flac", "FILE...", RunFlac},
    {"ogg", "FILE...", RunOgg},
    {"riff", "FILE...", RunRiff},
    {"aiff", "FILE...", RunAiff},
    {"wavpack", "FILE...", RunWavPack},
    {"monkey", "FILE...", RunMonkey},
    {"charmap", "PAGE [PREFIX]", RunCharMap},
    {"office", "IN OUT.docx|OUT.odt [IMAGE]", RunOffice},
    {"media", "FILE...", RunMedia},
    {"doc", "FILE...", RunDocument},
    {"image", "FILE...", RunImage},
    {"video", "FILE...", RunVideo},
    {"attr", "FILE...", RunAttr},
    {"volume", "PATH...", RunVolume},
    {"export",
     "[--split-chars N|--split-lines N|--split-text TEXT] [--placeholders] [--table html|xml|sql] INPUT OUTPUT",
     RunExport},
    {"join", "[--lb NAME] [--actions-before] OUTPUT INPUT...", RunJoin},
    {"sheet", "FILE", RunSheet},
    {"actions", "--parse LISTFILE | LISTFILE INPUT [OUTPUT] [--enc NAME] [--lb NAME] [--refs]", RunActionList},
    {"ref", "TEXT FILE | --replace PATTERN TEMPLATE FILE", RunReference},
};

// Returns the exit code for bad arguments, so main can print the help and leave in one statement.
int Usage() {
  std::fprintf(stderr, "usage:\n");
  for (const Command& command : kCommands) std::fprintf(stderr, "  orvalis-probe %s %s\n", command.name, command.arguments);
  return 2;
}

}  // namespace
}  // namespace orv::probe

int main(int argc, char** argv) {
  using namespace orv::probe;
  // Must come before the lookup, which passes argv[1] to strcmp.
  if (argc < 2) return Usage();
  // Names must match in full and in case. For "orvalis-probe hash 3 a.bin" argc is 4, and RunHash
  // gets argc 2 with argv[0] "3".
  for (const Command& command : kCommands)
    if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 2, argv + 2);
  std::fprintf(stderr, "orvalis-probe: unknown subcommand: %s\n", argv[1]);
  return Usage();
}
