// LIBS: app
// Batch parameters come from scripts and users: any keys, values and list files run to an
// exit status without a fault; a status other than 0 comes with a message; unusable
// parameters (status 2, an unknown key among them) leave every file as it was; no file
// disappears unless sources are to be deleted, and no temporary file stays.
// Input: the parameters one a line, then after a NUL byte the bytes of "a.txt", after
// another NUL the text of "list.filelist", and after a third the settings file "s.ovs"
// (a value in it that names nothing makes the parameters unusable too). Everything happens in a work folder below the
// scratch folder: parameters and list lines that could name anything outside it (absolute,
// "~" or ".." paths) are not run, and the conversion is skipped when an entry or a target
// lies outside it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch_keys.h"
#include "app/batch_run.h"
#include "app/prog_obj.h"
#include "app/settings_obj.h"
#include "core/paths.h"
#include "core/split.h"
#include "core/textshape.h"
#include "filelist/file_list.h"
#include "harness.h"
#include "settingsui/save_settings.h"
#include "textfiles/textfile.h"

namespace {

std::string WorkFolder() {
  return fuzz::ScratchFile("w");
}

// Lexically inside the work folder (a relative path is taken from it).
bool Inside(const std::string& path) {
  const std::string absolute = !path.empty() && path[0] == '/' ? path : WorkFolder() + "/" + path;
  const std::string prefix = WorkFolder() + "/";
  if (absolute.compare(0, prefix.size(), prefix) != 0) return false;
  orv::TStrArray segments;
  orv::SplitString(segments, "/", absolute);
  for (const std::string& s : segments)
    if (s == "..") return false;
  return true;
}

void MakeFolder(const std::string& path) {
  (void)::mkdir(path.c_str(), 0700);
}

// Every file below the work folder with its bytes.
std::map<std::string, std::string> Snapshot() {
  std::map<std::string, std::string> files;
  for (const std::string& file : fuzz::ListFiles(WorkFolder())) files[file] = fuzz::ReadFile(WorkFolder() + "/" + file);
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // "info" lines go to standard output; they are not wanted here.
  const int null = ::open("/dev/null", O_WRONLY);
  if (null >= 0) (void)::dup2(null, STDOUT_FILENO);
  // No settings of the user's are read.
  ::setenv("HOME", fuzz::ScratchFile("home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", fuzz::ScratchFile("home").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 8192) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view fields[4] = {{}, "K\xF6ln\r\n", "a.txt\nsub\n", "[encoding]\r\nexport=utf-8\r\n"};
  fuzz::SplitFields(input, fields);
  orv::TStrArray parameters{"-batch"};
  orv::TStrArray lines;
  orv::SplitString(lines, "\n", fields[0]);
  for (const std::string& line : lines) {
    if (fuzz::MayLeave(line)) return 0;
    parameters.push_back(line);
  }
  if (parameters.size() > 24) return 0;

  fuzz::ClearScratch();
  const std::string w = WorkFolder();
  MakeFolder(w);
  MakeFolder(w + "/sub");
  MakeFolder(w + "/sub/deep");
  MakeFolder(fuzz::ScratchFile("home"));
  fuzz::WriteFile(w + "/a.txt", fields[1]);
  fuzz::WriteFile(w + "/b.txt", "b\xE9\n");
  fuzz::WriteFile(w + "/sub/c.txt", "c\r\n");
  fuzz::WriteFile(w + "/sub/deep/d.csv", "x;y\r\n1;2\r\n");
  fuzz::WriteFile(w + "/list.filelist", fields[2]);
  fuzz::WriteFile(w + "/s.ovs", fields[3]);
  // The list is read as the import reads it: lines end at CR, LF or CR LF and are taken as
  // they stand (checked trimmed too, to be safe).
  orv::TStrArray entries;
  orv::TByteSet lineBreaks;
  lineBreaks.set('\r');
  lineBreaks.set('\n');
  (void)orv::SplitStringByCharSet(entries, lineBreaks, orv::LoadTextFile(w + "/list.filelist"));
  for (const std::string& entry : entries) {
    if (fuzz::MayLeave(entry) || fuzz::MayLeave(orv::TrimSides(entry, true, true))) return 0;
  }
  const std::map<std::string, std::string> before = Snapshot();

  orv::TBatchRun run;
  std::vector<std::string> errors;
  run.OnError = [&errors](const std::string& line) { errors.push_back(line); };
  run.Settings().SetPlaces(orv::TConfigPlaces{fuzz::ScratchFile("prog/"), fuzz::ScratchFile("cfg/")});
  bool converting = false;
  bool skipped = false;
  orv::THvnProgObj& prog = run.ProgObj();
  prog.OnBatchProcess = [&, process = prog.OnBatchProcess](const orv::TStrArray& files, const orv::TStrArray& folders,
                                                            const orv::TStrArray& rest, orv::TKeyValueArrayObj& keys) {
    orv::TFileListView& list = run.FileList();
    orv::TSaveSettingsContainer& save = run.SaveSettings();
    save.SetOptOpenFileAfterCreating(false);  // no other program is started
    save.FileInfoFileCount = list.GetFileCount();
    save.BeginRun();
    for (std::int32_t i = 0; i < list.GetFileCount(); ++i) {
      const std::string source = list.GetItemFileName(i);
      save.FileInfoBaseDir = list.GetItemBaseDir(i);
      save.FileInfoFileNumber = i + 1;
      std::string target;
      if (!Inside(source) || (save.GetTargetFileName(source, target, false) && !Inside(target))) {
        skipped = true;
        return;
      }
    }
    converting = true;
    process(files, folders, rest, keys);
  };

  int status = 0;
  {
    const fuzz::InFolder inWork(w);
    status = run.Run(parameters);
  }

  fuzz::Check(status == orv::kBatchExitOk || status == orv::kBatchExitFailed ||
              status == orv::kBatchExitBadParameters);
  if (status != orv::kBatchExitOk) fuzz::Check(!errors.empty());
  // A key no batch run reads makes the parameters unusable.
  for (std::size_t i = 1; i < parameters.size(); ++i) {
    const std::string& p = parameters[i];
    const std::size_t eq = p.find('=');
    if (eq != std::string::npos && p.find('/') == std::string::npos && !orv::HasFileExt(p, "ovs") &&
        !orv::IsKnownBatchKey(p.substr(0, eq))) {
      fuzz::Check(status == orv::kBatchExitBadParameters);
    }
  }
  if (!run.Settings().LoadProblems().empty()) fuzz::Check(status == orv::kBatchExitBadParameters);
  if (skipped) return 0;
  const std::map<std::string, std::string> after = Snapshot();
  if (status == orv::kBatchExitBadParameters) fuzz::Check(!converting && after == before);
  // (Unless the input itself spells such a name.)
  if (input.find("tmp-") == std::string_view::npos) fuzz::Check(fuzz::NoTemporaryFiles(w));
  if (!run.SaveSettings().OptDeleteOriginalFile()) {
    for (const auto& [name, bytes] : before) fuzz::Check(after.count(name) == 1);
  }
  return 0;
}
