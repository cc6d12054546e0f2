#include "cli/tarvik.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/table_output.h"
#include "console/headless_backend.h"
#include "console/session.h"
#include "viewer/data/data_path.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/display/case_file.h"

namespace {

bool IsFolder(const std::string& path, struct stat* info = nullptr) {
  struct stat own;
  if (info == nullptr) info = &own;
  return ::stat(path.c_str(), info) == 0 && S_ISDIR(info->st_mode);
}

bool NamedData(const std::string& name) {
  return name.size() == 4 && (name[0] | 0x20) == 'd' && (name[1] | 0x20) == 'a' && (name[2] | 0x20) == 't' &&
         (name[3] | 0x20) == 'a';
}

// The data files are named relative to the working directory ("DATA\ExtDC.NDX"), so --data is
// served by working in the folder that holds DATA/. The directory the caller had is restored
// when this goes out of scope.
class DataFolderDirectory {
 public:
  DataFolderDirectory() = default;
  DataFolderDirectory(const DataFolderDirectory&) = delete;
  DataFolderDirectory& operator=(const DataFolderDirectory&) = delete;
  ~DataFolderDirectory() {
    if (saved_ < 0) return;
    // Nothing sensible is left to do if the way back is gone.
    [[maybe_unused]] int ignored = ::fchdir(saved_);
    ::close(saved_);
  }

  // `given` is the folder that holds DATA/ (in any case), or else the folder DATA itself (named
  // so in any case); empty for the working directory. The first wins: a data folder never holds
  // one named DATA, but the folder that holds it may well be called "data". False with the
  // reason in `error`.
  bool Enter(const std::string& given, std::string* error) {
    if (given.empty()) {
      if (HoldsData()) return true;
      *error = "there is no folder DATA in the working directory; name the data folder with --data DIR";
      return false;
    }
    struct stat given_info;
    if (!IsFolder(given, &given_info)) {
      *error = "can't use the data folder " + given + ": " +
               (::access(given.c_str(), F_OK) == 0 ? "not a folder" : std::strerror(errno));
      return false;
    }
    saved_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (saved_ < 0 || ::chdir(given.c_str()) != 0) {
      *error = "can't use the data folder " + given + ": " + std::strerror(errno);
      return false;
    }
    if (HoldsData()) return true;
    std::filesystem::path folder(given);
    // "x/DATA/" names the folder DATA too.
    while (folder.filename().empty() && folder.has_relative_path()) folder = folder.parent_path();
    if (NamedData(folder.filename().string())) {
      std::filesystem::path holder = folder.parent_path();
      if (holder.empty()) holder = ".";
      if (::fchdir(saved_) != 0 || ::chdir(holder.c_str()) != 0) {
        *error = "can't use the data folder " + given + ": " + std::strerror(errno);
        return false;
      }
      struct stat found;
      std::string ambiguity;
      const std::string data = ResolveDataPath("DATA", &ambiguity);
      if (!ambiguity.empty()) {
        // "DATA" beside a "data": the data paths could name either.
        *error = "can't use the data folder " + given + ": " + ambiguity;
        return false;
      }
      if (IsFolder(data, &found)) {
        if (found.st_dev == given_info.st_dev && found.st_ino == given_info.st_ino) return true;
        *error = "can't use the data folder " + given + ": the folder beside it named " + data +
                 " would be read instead";
        return false;
      }
    }
    *error = given +
             " is no folder DATA and holds none; name the data folder itself or the one that holds it";
    return false;
  }

 private:
  // A name that several folders match counts as held: opening the index then says which.
  static bool HoldsData() {
    std::string ambiguity;
    return IsFolder(ResolveDataPath("DATA", &ambiguity)) || !ambiguity.empty();
  }

  int saved_ = -1;
};

// The in-memory screen the viewer's code draws on while a command runs; every wait it meets is
// answered with Enter, which goes on past every prompt and closes every message box. The faults
// the viewer's code meets are collected for the command to tell.
class ScreenSession {
 public:
  ScreenSession() : previous_(console::AttachedBackend()), installed_(faults_) {
    screen_.AnswerEveryWait(console::kKeyEnter);
    console::Attach(&screen_);
  }
  ScreenSession(const ScreenSession&) = delete;
  ScreenSession& operator=(const ScreenSession&) = delete;
  ~ScreenSession() {
    CloseCaseFile();
    CloseNuclideIndex();
    console::Attach(previous_);
  }
  CollectedFaults& faults() { return faults_; }

 private:
  console::Backend* previous_;
  console::HeadlessBackend screen_;
  CollectedFaults faults_;
  ScopedFaultReporter installed_;
};

int Dispatch(const CommandContext& context) {
  switch (context.request.command) {
    case Command::kCase: return RunCaseCommand(context);
    case Command::kCoefficients: return RunCoefficientsCommand(context);
    case Command::kChain: return RunChainCommand(context);
    case Command::kList: return RunListCommand(context);
    case Command::kShow: return RunShowCommand(context);
    case Command::kNone: break;
  }
  return kExitUsage;
}

int Finish(Output& out, Messages& messages, int status) {
  if (out.Flush()) return status;
  messages.Say("can't write the output: " + out.error());
  return status == kExitDone ? kExitDataOrOutput : status;
}

}  // namespace

int RunTarvik(std::span<const std::string> args, int out_fd, int err_fd) {
  Messages messages(err_fd);
  const ParsedCommandLine parsed = ParseCommandLine(args);
  const Request& request = parsed.request;
  if (!parsed.error.empty()) {
    messages.Say(parsed.error);
    const std::string command = request.command == Command::kNone
                                    ? std::string()
                                    : " " + std::string(CommandName(request.command));
    messages.Raw("Try 'tarvik" + command + " --help'.\n");
    return kExitUsage;
  }
  Output out(out_fd);
  if (request.help) {
    out.Write(HelpText(request.command));
    return Finish(out, messages, kExitDone);
  }
  if (request.version) {
    out.Write(std::string("tarvik ") + kTarvikVersion + "\n");
    return Finish(out, messages, kExitDone);
  }

  DataFolderDirectory directory;
  std::string error;
  if (!directory.Enter(request.data_folder, &error)) {
    messages.Say(error);
    return kExitDataOrOutput;
  }
  ScreenSession session;
  if (!OpenNuclideIndex(&error)) {
    messages.Say(error);
    return kExitDataOrOutput;
  }
  const CommandContext context{request, out, messages, session.faults()};
  const int status = Dispatch(context);
  return Finish(out, messages, status);
}
