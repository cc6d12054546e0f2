/*
 * Runs the loopback HTTP server on Boost.Asio and Beast. Listen opens the acceptors, and Start
 * launches the accept loops and the threads that run the io_context. Each accepted socket becomes
 * a Session on a strand of its own. A Session reads one request head and either refuses it or
 * passes an HttpRequest to the handler; it then writes the answer and, on keep-alive, reads the
 * next head on the same connection. Shared holds the handler, the limits and the live count used
 * by every Session and by the accept loop.
 */
#include "cli/serve/http_server.h"

#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <optional>
#include <thread>

namespace tarvik::serve {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

// Owned by Impl and referred to by each Session. live rises in a Session's constructor and falls
// in its destructor, so it counts sessions still alive, not sockets still open.
struct Shared {
  RequestHandler handler;
  ServerLimits limits;
  std::atomic<std::size_t> live{0};
};

// A plain-text answer for a request refused before the handler sees it. allow, when given, becomes
// the Allow header of a 405.
std::shared_ptr<const HttpResponse> Refusal(int status, std::string_view text, std::string_view allow = "") {
  auto response = std::make_shared<HttpResponse>();
  response->status = status;
  response->content_type = "text/plain; charset=utf-8";
  response->body = std::string(text) + "\n";
  if (!allow.empty()) response->headers.emplace_back("Allow", std::string(allow));
  return response;
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  // The read buffer is capped at header_bytes. A head that does not fit ends the read with
  // buffer_overflow, which OnHead answers with 431.
  Session(tcp::socket socket, Shared& shared)
      : stream_(std::move(socket)), buffer_(shared.limits.header_bytes), shared_(shared) {
    ++shared_.live;
  }
  ~Session() { --shared_.live; }

  void Start() {
    // Dispatched onto the stream's executor, the strand made at accept, so every step of this
    // session runs there. shared_from_this needs the session to be held by a shared_ptr already,
    // as Accept does.
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Read(); });
  }

 private:
  void Read() {
    // A fresh parser for each request, because a Beast parser serves one message; a keep-alive
    // connection needs a new one before each head.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(shared_.limits.header_bytes));
    head_bytes_ = 0;
    // One deadline for the whole head, however it comes: a byte at a time does not extend it.
    stream_.expires_after(shared_.limits.request_time);
    ReadSome();
  }

  // The parser's own limit holds for what it parses at one go; the head's size as a whole is
  // counted here.
  void ReadSome() {
    // Each completion adds its bytes to head_bytes_, and reading goes on until the parser has the
    // whole head. A total above header_bytes is turned into header_limit. The lambda's shared_ptr
    // keeps the session alive while the read is pending.
    http::async_read_some(stream_, buffer_, *parser_,
                          [self = shared_from_this()](beast::error_code error, std::size_t bytes) {
                            self->head_bytes_ += bytes;
                            if (!error && self->head_bytes_ > self->shared_.limits.header_bytes)
                              error = http::error::header_limit;
                            if (!error && !self->parser_->is_header_done()) return self->ReadSome();
                            self->OnHead(error);
                          });
  }

  void OnHead(beast::error_code error) {
    // buffer_overflow comes from buffer_ going past its cap; both errors mean an oversized head.
    if (error == http::error::header_limit || error == http::error::buffer_overflow) {
      return Send(Refusal(431, "The request's head is too large."), false, false);
    }
    if (error) {
      // The client left, or took too long (beast::error::timeout): nothing to answer.
      if (error == http::error::end_of_stream || error == beast::error::timeout || error == net::error::eof ||
          error == net::error::connection_reset || error == net::error::operation_aborted)
        return Close();
      // Any other read error, such as a malformed request line, gets a 400, and the connection is
      // closed after it.
      return Send(Refusal(400, "The request could not be read."), false, false);
    }
    // The head is whole, so the deadline is lifted while the handler works and a slow answer is
    // not cut off; Send sets a write deadline of its own.
    stream_.expires_never();
    const auto& head = parser_->get();
    const bool head_only = head.method() == http::verb::head;
    const bool allowed = head.method() == http::verb::get || head_only;
    if (!allowed) {
      return Send(Refusal(405, "Only GET and HEAD are served.", "GET, HEAD"), false, false);
    }
    // No body is read: one sent anyway would be taken for the next request.
    if (!parser_->is_done()) return Send(Refusal(400, "A GET or HEAD request has no body."), false, false);
    // Beast gives the version as major * 10 + minor: 10 for HTTP/1.0, 11 for HTTP/1.1.
    if (head.version() != 10 && head.version() != 11)
      return Send(Refusal(400, "Only HTTP/1.0 and HTTP/1.1 are served."), false, false);

    HttpRequest request;
    request.method = std::string(head.method_string());
    request.target = std::string(head.target());
    for (const auto& field : head) {
      std::string name(field.name_string());
      // Names are lower-cased in ASCII only, to match HttpRequest::Header, which compares exactly.
      for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      request.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    // Taken now, before the next Read replaces the parser. Beast derives it from the version's
    // default and the Connection header.
    const bool keep_alive = head.keep_alive();
    auto self = shared_from_this();
    // The responder may run on any thread, so it only posts Send back to the session's executor.
    // The captured self keeps the session alive until that post has run.
    shared_.handler(std::move(request),
                    [self, keep_alive, head_only](std::shared_ptr<const HttpResponse> response) {
                      net::post(self->stream_.get_executor(),
                                [self, keep_alive, head_only, r = std::move(response)]() mutable {
                                  self->Send(std::move(r), keep_alive, head_only);
                                });
                    });
  }

  // The body is written from the answer itself, which the write holds on to until it is done.
  void Send(std::shared_ptr<const HttpResponse> answer, bool keep_alive, bool head_only) {
    // span_body points into answer->body without copying it. The write's completion handler
    // captures both response and answer, so the bytes outlive the write.
    auto response = std::make_shared<http::response<http::span_body<const char>>>();
    response->version(11);
    response->result(static_cast<unsigned>(answer->status));
    if (!answer->content_type.empty()) response->set(http::field::content_type, answer->content_type);
    for (const auto& [name, value] : answer->headers) response->insert(name, value);
    response->keep_alive(keep_alive);
    // For HEAD the length is that of the body a GET would get, while the body span stays empty.
    response->content_length(answer->body.size());
    if (!head_only) response->body() = {answer->body.data(), answer->body.size()};
    stream_.expires_after(shared_.limits.write_time);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response, answer = std::move(answer), keep_alive](
                          beast::error_code error, std::size_t) {
                        // A failed write, or a connection not kept alive, is closed. Otherwise the
                        // next request is read under a fresh deadline.
                        if (error || !keep_alive) return self->Close();
                        self->Read();
                      });
  }

  void Close() {
    beast::error_code ignored;
    // Shutdown errors are ignored because the peer may already be gone.
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  // Optional so that Read can emplace a new parser for each request.
  std::optional<http::request_parser<http::empty_body>> parser_;
  // Bytes of the current head read so far, summed over every async_read_some.
  std::size_t head_bytes_ = 0;
  Shared& shared_;
};

}  // namespace

struct HttpServer::Impl {
  // Before the io_context: the sessions its handlers still hold on to count themselves out of
  // it when it goes.
  Shared shared;
  net::io_context io;
  std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
  std::vector<std::string> hosts;
  std::vector<std::thread> threads;
  int port = 0;
  bool stopped = false;

  // Each accept gives its socket a new strand, so sessions run in parallel on the server's threads
  // while each one stays serialized.
  void Accept(tcp::acceptor& acceptor) {
    acceptor.async_accept(net::make_strand(io),
                          [this, &acceptor](beast::error_code error, tcp::socket socket) {
                            // An aborted accept or a closed acceptor means Stop has begun, so the
                            // loop ends here instead of re-arming.
                            if (error == net::error::operation_aborted || !acceptor.is_open()) return;
                            if (!error) {
                              // Over the limit, the socket is closed without an answer.
                              if (shared.live.load() < shared.limits.connections) {
                                std::make_shared<Session>(std::move(socket), shared)->Start();
                              } else {
                                beast::error_code ignored;
                                socket.close(ignored);
                              }
                            }
                            // Re-armed after any other error too, so one failed accept does not
                            // stop listening.
                            Accept(acceptor);
                          });
  }

  // Opens an acceptor on `address` at `port`; null with the reason in `error`.
  std::unique_ptr<tcp::acceptor> Open(const net::ip::address& address, int at, beast::error_code* error) {
    auto acceptor = std::make_unique<tcp::acceptor>(io);
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(at));
    acceptor->open(endpoint.protocol(), *error);
    // Keeps the ::1 acceptor to IPv6 only.
    if (!*error && address.is_v6()) acceptor->set_option(net::ip::v6_only(true), *error);
    // Lets a restarted server bind a port whose old connections are still in TIME_WAIT.
    if (!*error) acceptor->set_option(net::socket_base::reuse_address(true), *error);
    if (!*error) acceptor->bind(endpoint, *error);
    if (!*error) acceptor->listen(net::socket_base::max_listen_connections, *error);
    // The first error skips every later step. The unique_ptr closes the half-opened acceptor when
    // it is dropped.
    if (*error) return nullptr;
    return acceptor;
  }
};

HttpServer::HttpServer(RequestHandler handler, ServerLimits limits) : impl_(std::make_unique<Impl>()) {
  impl_->shared.handler = std::move(handler);
  impl_->shared.limits = limits;
}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Listen(int port, std::string* error) {
  const net::ip::address v4 = net::ip::make_address("127.0.0.1");
  const net::ip::address v6 = net::ip::make_address("::1");
  // With port 0 the system picks the IPv4 port; should that one be taken on ::1, another try.
  for (int attempt = 0; attempt < 20; ++attempt) {
    beast::error_code failed;
    auto first = impl_->Open(v4, port, &failed);
    if (!first) {
      *error = "can't listen on 127.0.0.1 port " + std::to_string(port) + ": " + failed.message();
      return false;
    }
    const int chosen = first->local_endpoint().port();
    auto second = impl_->Open(v6, chosen, &failed);
    // Either code means the machine has no usable ::1, which is not a failure: the server then
    // listens on IPv4 alone.
    const bool no_ipv6 = failed == net::error::address_family_not_supported ||
                         failed == boost::system::errc::address_not_available;
    if (!second && !no_ipv6) {
      // Only a port the system picked is retried: first is dropped and closed, and the next
      // attempt asks for a new free port. A port given by the caller fails at once.
      if (port == 0 && failed == net::error::address_in_use) continue;
      *error = "can't listen on ::1 port " + std::to_string(chosen) + ": " + failed.message();
      return false;
    }
    // The members are filled only on success, with hosts in URL form, so ::1 gets brackets.
    impl_->port = chosen;
    impl_->hosts.push_back("127.0.0.1");
    impl_->acceptors.push_back(std::move(first));
    if (second) {
      impl_->hosts.push_back("[::1]");
      impl_->acceptors.push_back(std::move(second));
    }
    return true;
  }
  *error = "can't find a port free on both 127.0.0.1 and ::1";
  return false;
}

int HttpServer::port() const { return impl_->port; }

const std::vector<std::string>& HttpServer::hosts() const { return impl_->hosts; }

void HttpServer::Start(int threads) {
  for (auto& acceptor : impl_->acceptors) impl_->Accept(*acceptor);
  // Every thread runs the same io_context, and run returns once io is stopped.
  for (int i = 0; i < threads; ++i) impl_->threads.emplace_back([this] { impl_->io.run(); });
}

void HttpServer::Stop() {
  // The flag makes a second call, including the destructor's, do nothing.
  if (impl_->stopped) return;
  impl_->stopped = true;
  net::post(impl_->io, [this] {
    for (auto& acceptor : impl_->acceptors) {
      beast::error_code ignored;
      acceptor->close(ignored);
    }
  });
  // Stopping io makes every run return and abandons pending reads, writes and posted responses;
  // the joins then wait for all the threads.
  impl_->io.stop();
  for (std::thread& thread : impl_->threads) thread.join();
  impl_->threads.clear();
}

}  // namespace tarvik::serve
