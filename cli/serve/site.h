// The pages of `tarvik serve`: each answer is a function of the request alone, given the data
// set chosen when the server started. Results come from tarvik's own commands run in this
// process (the same bytes as the program writes), so that a table, a download and the command
// line never differ.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/serve/http_message.h"

namespace tarvik::serve {

// What a command gave: its exit status, its result and its messages.
struct CommandRun {
  int status = 0;
  std::string out;
  std::string err;
};
// Runs a tarvik command line (without the program's name and without --data) on the data set
// served, as the program would.
using CommandRunner = std::function<CommandRun(const std::vector<std::string>& args)>;

struct SiteSetup {
  CommandRunner run;
  // The data folder served, in full, for the pages' footers.
  std::string data_folder;
  // The folder that holds it, as the integrity checker is given it (--data).
  std::string data_holder;
  // Whether it is the bundled sample data set (its coefficients are demonstration values).
  bool demonstration = false;
  // The port listened on: the Host header must name it.
  int port = 0;
  // Every nuclide of the data set, as IndexNuclideNames gives them, for the search's suggestions.
  std::vector<std::string> nuclide_names;
  // The integrity checker beside tarvik (Fidelix), in full; empty when there is none.
  std::string checker;
  // A folder of the server's own, for the pictures tarvik writes to files.
  std::string scratch;
};

class Site {
 public:
  explicit Site(SiteSetup setup) : setup_(std::move(setup)) {}

  // The answer to a request that needs neither the data set nor the analysis (a request
  // refused, a page's style sheet or script), or nullopt.
  std::optional<HttpResponse> Quick(const HttpRequest& request) const;
  // The answer to any request. Calls the runner (and so the data set and the analysis), and
  // must be called from one thread at a time.
  HttpResponse Handle(const HttpRequest& request) const;

 private:
  SiteSetup setup_;
};

}  // namespace tarvik::serve
