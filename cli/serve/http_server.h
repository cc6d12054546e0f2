// The HTTP server under the pages: it listens on this machine's loopback addresses only
// (127.0.0.1 and ::1), reads each request's head within limits of size and time, and hands the
// request to the handler; the handler answers once, from any thread, when it is ready.
//
// What it refuses before the handler sees anything, and closes the connection after: a request
// head larger than ServerLimits::header_bytes (431), one not read whole within
// ServerLimits::request_time from the moment the server waited for it (cut off without an
// answer), a request that is no HTTP/1.x (400), and a request with a body (405 for a method
// other than GET and HEAD, 400 for those two): no body is ever read. A connection beyond
// ServerLimits::connections is closed at once. A response not taken by the client within
// ServerLimits::write_time is dropped with its connection.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/serve/http_message.h"

namespace tarvik::serve {

struct ServerLimits {
  std::size_t header_bytes = 16 * 1024;  // the request line and the headers together
  std::chrono::milliseconds request_time{10'000};
  std::chrono::milliseconds write_time{30'000};
  std::size_t connections = 256;
};

// Called once per request with a responder that must be called exactly once, from any thread.
// The answer is shared, not copied: it is held, unchanged, until it has been written.
using Responder = std::function<void(std::shared_ptr<const HttpResponse>)>;
using RequestHandler = std::function<void(HttpRequest, Responder)>;

class HttpServer {
 public:
  HttpServer(RequestHandler handler, ServerLimits limits);
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  ~HttpServer();

  // Listens on 127.0.0.1 and on ::1 at `port` (0: a free port, the same on both). ::1 is left
  // out when the machine has no IPv6 loopback. False with the reason in `error`, worded for the
  // user ("can't listen on 127.0.0.1 port 8080: Address already in use").
  bool Listen(int port, std::string* error);
  int port() const;
  // The addresses listened on, as a URL writes them: "127.0.0.1", "[::1]".
  const std::vector<std::string>& hosts() const;
  // Serves on `threads` threads of its own until Stop.
  void Start(int threads);
  // Stops listening, drops the connections and waits for the threads; a response the handler
  // gives after this is dropped. Safe to call twice.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarvik::serve
