// The answers already given, kept for the rest of the run: the data set is held open and read
// as it was at the start, so a page asked for again is the same bytes, and a repeat is answered
// from here without running a command. Bounded by bytes, the least recently used answer going
// first, so that memory stays flat however many different pages are asked for.
//
// Safe to use from any thread.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "cli/serve/http_message.h"

namespace tarvik::serve {

class ResponseCache {
 public:
  // Keeps at most `budget` bytes of answers, as Cost counts them; 0 keeps none.
  explicit ResponseCache(std::size_t budget);
  ResponseCache(const ResponseCache&) = delete;
  ResponseCache& operator=(const ResponseCache&) = delete;

  // The answer kept under `key`, now the most recently used; null when there is none.
  std::shared_ptr<const HttpResponse> Find(const std::string& key);
  // Keeps `response` under `key`, in place of one kept there before, then lets the least
  // recently used answers go until the rest fit the budget. An answer that alone costs more
  // than the budget is not kept (and one kept under `key` before goes).
  void Keep(const std::string& key, HttpResponse response);

  // What an answer under `key` counts against the budget: its key, its headers and its body, and
  // a fixed share for the bookkeeping around it.
  static std::size_t Cost(const std::string& key, const HttpResponse& response);

  std::size_t budget() const { return budget_; }
  // The bytes and the answers kept now.
  std::size_t bytes() const;
  std::size_t size() const;

 private:
  struct Entry {
    std::string key;
    std::shared_ptr<const HttpResponse> response;
    std::size_t cost = 0;
  };
  using Order = std::list<Entry>;  // the most recently used first

  void DropLocked(Order::iterator entry);

  const std::size_t budget_;
  mutable std::mutex mutex_;
  Order order_;
  std::unordered_map<std::string, Order::iterator> by_key_;
  std::size_t bytes_ = 0;
};

}  // namespace tarvik::serve
