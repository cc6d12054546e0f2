#include "cli/tarvik.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/help.h"
#include "cli/commands.h"
#include "cli/table_output.h"
#include "viewer/data/data_folder.h"
#include "viewer/data/data_path.h"
#include "viewer/data/nuclide_index.h"

namespace tarvik {
namespace {

#ifdef _WIN32
// On Windows, as for the other two programs there, the data set is the working directory's DATA.
class DataSetInUse {
 public:
  bool Choose(const std::string&, std::string*) { return true; }
};
#else
// The data set a command reads, by the programs' one rule (viewer/data/data_folder.h), held open
// while the command runs: the data files are opened in that folder, and the working directory is
// left as the caller had it. The working directory's data set is read where it is.
class DataSetInUse {
 public:
  DataSetInUse() = default;
  DataSetInUse(const DataSetInUse&) = delete;
  DataSetInUse& operator=(const DataSetInUse&) = delete;
  ~DataSetInUse() { ClearDataHolder(); }

  // False with the reason in `error`.
  bool Choose(const std::string& option, std::string* error) {
    const DataSetChoice choice = ChooseDataSet(option);
    if (!choice.error.empty()) {
      *error = choice.error;
      return false;
    }
    if (choice.source == DataSetSource::kNone) {
      *error = "there is no folder DATA in the working directory; name the data folder with --data DIR";
      return false;
    }
    if (choice.holder == ".") return true;
    return SetDataHolder(choice.holder, error);
  }
};
#endif

// What a command run holds: the faults the viewer's libraries meet are collected for the
// command to tell, and the nuclide index it opens is closed when it ends.
class CommandSession {
 public:
  CommandSession() : installed_(faults_) {}
  CommandSession(const CommandSession&) = delete;
  CommandSession& operator=(const CommandSession&) = delete;
  ~CommandSession() { CloseNuclideIndex(); }
  CollectedFaults& faults() { return faults_; }

 private:
  CollectedFaults faults_;
  ScopedFaultReporter installed_;
};

int Finish(Output& out, Messages& messages, int status) {
  if (out.Flush()) return status;
  messages.Say("can't write the output: " + out.error());
  return status == kExitDone ? kExitDataOrOutput : status;
}

}  // namespace

int RunTarvik(std::span<const std::string> args, int out_fd, int err_fd) {
#ifdef _WIN32
  // The results are the same bytes as on Linux: lines end in LF, not CR LF.
  ::_setmode(out_fd, _O_BINARY);
  ::_setmode(err_fd, _O_BINARY);
#endif
  FdSink out(out_fd), err(err_fd);
  return RunTarvik(args, out, err);
}

int RunTarvik(std::span<const std::string> args, Sink& out_sink, Sink& err) {
  Messages messages(err);
  const ParsedCommandLine parsed = ParseCommandLine(args);
  const Request& request = parsed.request;
  if (!parsed.error.empty()) {
    messages.Say(parsed.error);
    const std::string command = request.command == nullptr ? std::string()
                                                           : " " + std::string(request.command->name);
    messages.Raw("Try 'tarvik" + command + " --help'.\n");
    return kExitUsage;
  }
  Output out(out_sink);
  if (request.help) {
    out.Write(HelpText(request.command));
    return Finish(out, messages, kExitDone);
  }
  if (request.version) {
    out.Write(std::string("tarvik ") + kTarvikVersion + "\n");
    return Finish(out, messages, kExitDone);
  }

  // A file named on the command line is the user's, where the user is: named in full ("-" is
  // standard output).
  std::string out_path = request.out_path;
  if (!out_path.empty() && out_path != "-" && !std::filesystem::path(out_path).is_absolute()) {
    std::error_code failed;
    const std::filesystem::path here = std::filesystem::current_path(failed);
    if (failed) {
      messages.Say("can't tell where " + out_path + " is: " + failed.message());
      return kExitDataOrOutput;
    }
    out_path = (here / out_path).string();
  }
  Request in_place = request;
  in_place.out_file = out_path;

#ifdef _WIN32
  if (!request.data_folder.empty()) {
    messages.Say("--data is not available on Windows: tarvik reads the DATA folder of the working directory");
    return kExitUsage;
  }
#endif
  DataSetInUse data_set;
  std::string error;
  if (!data_set.Choose(request.data_folder, &error)) {
    messages.Say(error);
    return kExitDataOrOutput;
  }
  CommandSession session;
  if (!OpenNuclideIndex(&error)) {
    messages.Say(error);
    return kExitDataOrOutput;
  }
  const CommandSpec& command = *request.command;
  ResolvedNuclides nuclides;
  if (command.setup.nuclides) {
    nuclides = ResolveNuclides(request, messages);
    if (nuclides.status != kExitDone) return Finish(out, messages, nuclides.status);
  }
  CoefficientFileSet files;
  if (command.setup.coefficient_files && !OpenCoefficientFiles(files, messages))
    return Finish(out, messages, kExitDataOrOutput);
  const CommandContext context{in_place,      out,
                               messages,      session.faults(),
                               nuclides.keys, command.setup.coefficient_files ? &files : nullptr};
  return Finish(out, messages, command.run(context));
}

}  // namespace tarvik
