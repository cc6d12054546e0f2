// What the server's pages see of an HTTP request and hand back: plain values, so that every page
// is a function from a request to a response, tested without a socket.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik::serve {

struct HttpRequest {
  std::string method;  // "GET", as sent
  // The request target as sent ("/nuclide/Cs-137?time=100y"): the path and the query.
  std::string target;
  // The headers as sent, names in lower case, in order.
  std::vector<std::pair<std::string, std::string>> headers;

  // The value of the first header of that name (lower case), or null.
  const std::string* Header(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::string content_type;  // "text/html; charset=utf-8"
  // Headers beyond the content type and length, which the server adds to every response too.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Whether the same request may be answered with these bytes again for the rest of the run:
  // false for an answer that reflects the moment rather than the data set (a picture that could
  // not be drawn, the integrity check).
  bool keep = true;
};

// The reason phrase of a status this server answers with ("Not Found"); "" for another.
std::string_view StatusText(int status);

// A request target taken apart: its path decoded, segment by segment, and its query's fields in
// order, "+" and %XX decoded. `ok` is false for a target that names nothing this server serves:
// not starting with "/", a "." or ".." segment, an empty segment inside, a %2F or a NUL byte
// decoded in a segment, or a malformed %-escape anywhere.
struct Target {
  bool ok = false;
  std::vector<std::string> segments;  // "/nuclide/Cs-137" gives {"nuclide", "Cs-137"}; "/" none
  std::vector<std::pair<std::string, std::string>> query;

  // The value of the first field named `name`, or nullopt.
  std::optional<std::string> Field(std::string_view name) const;
  // The values of every field named `name`, in order; empty ones left out.
  std::vector<std::string> Fields(std::string_view name) const;
};
Target ParseTarget(std::string_view target);

// One spelling of a parsed target, to key the answers kept: targets that decode to the same
// segments and the same query fields in the same order ("?time=100+y", "?time=100%20y",
// "/nuclide/%43s-137/") have the same canonical form, and targets that decode differently
// ("?time=100y", "?time=100+y") never do. Segments and fields are written with UrlEscape, which
// leaves none of the separators "/?&=" inside them.
std::string CanonicalTarget(const Target& target);

// `text` %-escaped for a path segment or a query value: everything but letters, digits and
// "-._~" written as %XX.
std::string UrlEscape(std::string_view text);

}  // namespace tarvik::serve
