// `tarvik serve`: the same data in a web browser on this machine only. The server listens on the
// loopback addresses, answers each page from tarvik's own commands run in this process on the
// data set chosen at the start, and ends cleanly on INT or TERM.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/serve/http_server.h"
#include "cli/serve/site.h"
#include "cli/serve/work_queue.h"
#include "cli/tarvik.h"
#include "viewer/data/data_folder.h"
#include "viewer/data/nuclide_names.h"
#include "viewer/data/sample_data.h"
#include "viewer/data/working_folder.h"

extern char** environ;

namespace tarvik {
namespace {

constexpr int kDefaultPort = 8460;
// Requests waiting for the worker beside the one it runs; more are answered 503 at once.
constexpr std::size_t kQueuedRequests = 64;
constexpr int kServerThreads = 4;
// The answers kept to answer repeats with, least recently used going first, and the bound that
// keeps the server's memory flat: room for every nuclide's page of the bundled set (some 15 KB
// each) twice over, or for some 300 chain pages with their pictures (90 to 400 KB each).
constexpr std::size_t kCacheBytes = 32 * 1024 * 1024;

// A folder of the server's own under $TMPDIR (or /tmp), removed with everything in it at the end.
class ScratchFolder {
 public:
  bool Make(std::string* error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/tarvik-serve-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      *error = "can't make a folder in " + pattern.substr(0, pattern.rfind('/')) + ": " +
               std::strerror(errno);
      return false;
    }
    path_ = pattern;
    return true;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The data set's folder held open for the whole run: every command is given it as
// /proc/self/fd/N, so that it reads this very folder whatever becomes of the path it was named by.
class HeldFolder {
 public:
  ~HeldFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Open(const std::string& folder, std::string* error) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) *error = "can't use the data folder " + folder + ": " + std::strerror(errno);
    return fd_ >= 0;
  }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd_); }
  // Where the folder is now, for the checker, a program of its own.
  std::string where() const { return working_folder::RealPath(path()); }

 private:
  int fd_ = -1;
};

// `args` run by RunTarvik on the held data set, the result and the messages gathered.
serve::CommandRun RunOnDataSet(const HeldFolder& data, const std::vector<std::string>& args) {
  std::vector<std::string> line;
  line.reserve(args.size() + 1);
  line.push_back(args.front());
  line.push_back("--data=" + data.path());
  line.insert(line.end(), args.begin() + 1, args.end());
  StringSink out, err;
  serve::CommandRun run;
  run.status = RunTarvik(line, out, err);
  run.out = out.text();
  run.err = err.text();
  return run;
}

serve::HttpResponse Busy() {
  serve::HttpResponse response;
  response.status = 503;
  response.content_type = "text/plain; charset=utf-8";
  response.body = "The server is busy; try again in a moment.\n";
  response.headers.emplace_back("Retry-After", "1");
  response.headers.emplace_back("Content-Security-Policy", "default-src 'self'");
  response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  return response;
}

// Starts the desktop's browser on `url` (xdg-open), without waiting for it; the child's pid, or
// nullopt with the reason in `error`.
std::optional<pid_t> OpenBrowser(const std::string& url, std::string* error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  std::string program = "xdg-open", address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = -1;
  const int failed = ::posix_spawnp(&pid, "xdg-open", &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    *error = std::strerror(failed);
    return std::nullopt;
  }
  return pid;
}

int RunServe(const CommandContext& context) {
  const Request& request = context.request;
  // The data set RunTarvik chose for this command, by the programs' one rule.
  const DataSetChoice choice = ChooseDataSet(request.data_folder);
  std::string error;
  HeldFolder data;
  if (!choice.error.empty() || !data.Open(choice.holder, &error)) {
    context.messages.Say(choice.error.empty() ? error : choice.error);
    return kExitDataOrOutput;
  }
  ScratchFolder scratch;
  if (!scratch.Make(&error)) {
    context.messages.Say(error);
    return kExitDataOrOutput;
  }
  serve::SiteSetup setup;
  setup.run = [&data](const std::vector<std::string>& args) { return RunOnDataSet(data, args); };
  setup.data_folder = choice.data;
  setup.data_holder = data.where();
  setup.demonstration = DataSetHasSampleIndex() || DataSetHasSampleCoefficients();
  setup.nuclide_names = IndexNuclideNames();
  setup.scratch = scratch.path();
  setup.cache_bytes = kCacheBytes;
  const std::string checker = working_folder::ProgramFolder() + "/Fidelix";
  if (::access(checker.c_str(), X_OK) == 0) setup.checker = checker;

  // INT, TERM and HUP are taken by sigwait below; every thread started from here on has them
  // blocked. A client gone while its answer is written is an error of that write, not a signal.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction pipe_before {};
  sigaction(SIGPIPE, &ignore, &pipe_before);

  std::optional<serve::Site> site;
  int status = kExitDone;
  // The worker is made before the server and so outlives it: a request still with it when the
  // server stops is answered into a connection the server has dropped.
  serve::WorkQueue queue(kQueuedRequests);
  serve::HttpServer server(
      [&site, &queue](serve::HttpRequest http_request, serve::Responder respond) {
        // A refusal, an asset or a page kept is answered here, on the connection's own thread,
        // never behind a page being made; only what needs the commands waits for the worker.
        if (std::shared_ptr<const serve::HttpResponse> quick = site->Quick(http_request))
          return respond(std::move(quick));
        auto job = [&site, http_request = std::move(http_request), respond]() {
          respond(std::make_shared<const serve::HttpResponse>(site->Handle(http_request)));
        };
        if (!queue.TrySubmit(job)) respond(std::make_shared<const serve::HttpResponse>(Busy()));
      },
      serve::ServerLimits{});
  if (!server.Listen(request.port < 0 ? kDefaultPort : request.port, &error)) {
    context.messages.Say(error);
    status = kExitDataOrOutput;
  } else {
    setup.port = server.port();
    site.emplace(std::move(setup));
    std::string addresses;
    for (const std::string& host : server.hosts()) {
      addresses += (addresses.empty() ? "" : " and ") + std::string("http://") + host + ":" +
                   std::to_string(server.port()) + "/";
    }
    SayDemonstrationNote(context, OutputFormat::kText);
    context.out.Line("Serving " + addresses + " (the data set " + choice.data + "); INT or TERM ends it.");
    context.out.Flush();
    server.Start(kServerThreads);
    std::optional<pid_t> browser;
    if (request.open) {
      const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
      browser = OpenBrowser(url, &error);
      if (!browser) context.messages.Say("can't start the browser (xdg-open): " + error + "; open " + url);
    }
    int signal = 0;
    while (sigwait(&ending, &signal) != 0) {
    }
    server.Stop();
    queue.Stop();
    if (browser) ::waitpid(*browser, nullptr, WNOHANG);
  }
  sigaction(SIGPIPE, &pipe_before, nullptr);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return status;
}

constexpr CommandOption kOptions[] = {
    {&kPortOption, "the port to listen on (default 8460; 0: any free port, the one\nchosen is printed)"},
    {&kOpenOption, "start the desktop's browser on the address (xdg-open)"},
};

}  // namespace

extern const CommandSpec kServeCommand{
    .name = "serve",
    .operands = "",
    .summary =
        "the chart, the nuclides, the chains, the dose and the data check\nin a web browser on this machine",
    .usage = "[OPTION]...",
    .least = 0,
    .most = 0,
    .operand = "no operand",
    .options = kOptions,
    .formats = "",
    .times = Times::kNone,
    .setup = {.nuclides = false, .coefficient_files = false},
    .before =
        "Serves the data set to a web browser on this machine: the periodic chart, each nuclide's\n"
        "decay data and coefficients (all seven pathways and six ages, with CSV and JSON as\n"
        "coefficients writes them), its chain (the report, the graph and the activity plot), the\n"
        "dose from a concentration, and the integrity check of the data set. It listens on\n"
        "127.0.0.1 and ::1 only, prints the address, and runs until INT or TERM. Every page comes\n"
        "from the data set chosen at the start.\n",
    .after =
        "Only this machine can reach it: any Host other than 127.0.0.1, localhost or [::1] with the\n"
        "port is refused, and only GET and HEAD are answered.\n",
    .check = nullptr,
    .check_operands = nullptr,
    .run = RunServe,
};

}  // namespace tarvik
