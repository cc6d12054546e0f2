// The pages of `tarvik serve`: each answer is a function of the request alone, given the data
// set chosen when the server started. Results come from tarvik's own commands run in this
// process (the same bytes as the program writes), so that a table, a download and the command
// line never differ.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/serve/http_message.h"
#include "cli/serve/response_cache.h"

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
  // The bytes of answers kept to answer repeats with (ResponseCache): three quarters for whole
  // answers, a quarter for the activity plots, which a nuclide's chain pages at every time share.
  // 0 keeps none, and every request is answered afresh.
  std::size_t cache_bytes = 0;
  // The activity plots kept, by the nuclide's name as asked for: set by Site from cache_bytes.
  std::shared_ptr<ResponseCache> plots;
};

class Site {
 public:
  explicit Site(SiteSetup setup);

  // The answer to a request that needs neither the data set nor the analysis (a request
  // refused, a page's style sheet or script, a page already answered and kept), or null.
  // Safe to call from any thread, beside Handle.
  std::shared_ptr<const HttpResponse> Quick(const HttpRequest& request) const;
  // The answer to any request: Quick's when it has one, else the page made afresh, then kept
  // for the requests to come that have the same canonical target (CanonicalTarget), unless it
  // says otherwise (HttpResponse::keep) or tells of a fault of the server (5xx). Calls the
  // runner (and so the data set and the analysis), and must be called from one thread at a time.
  HttpResponse Handle(const HttpRequest& request) const;

  const ResponseCache& cache() const { return *cache_; }

 private:
  SiteSetup setup_;
  std::unique_ptr<ResponseCache> cache_;
};

}  // namespace tarvik::serve
