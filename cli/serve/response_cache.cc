#include "cli/serve/response_cache.h"

namespace tarvik::serve {
namespace {

// The list node, the map's node and bucket, the shared answer's control block and the strings'
// own headers, roughly: what an entry costs beyond the bytes it holds.
constexpr std::size_t kEntryOverhead = 512;

}  // namespace

ResponseCache::ResponseCache(std::size_t budget) : budget_(budget) {}

std::size_t ResponseCache::Cost(const std::string& key, const HttpResponse& response) {
  std::size_t cost = kEntryOverhead + 2 * key.size() + response.content_type.size() + response.body.size();
  for (const auto& [name, value] : response.headers) cost += name.size() + value.size() + 64;
  return cost;
}

std::shared_ptr<const HttpResponse> ResponseCache::Find(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = by_key_.find(key);
  if (found == by_key_.end()) return nullptr;
  order_.splice(order_.begin(), order_, found->second);
  return found->second->response;
}

void ResponseCache::Keep(const std::string& key, HttpResponse response) {
  const std::size_t cost = Cost(key, response);
  auto kept = std::make_shared<const HttpResponse>(std::move(response));
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto found = by_key_.find(key); found != by_key_.end()) DropLocked(found->second);
  if (cost > budget_) return;
  while (bytes_ + cost > budget_) DropLocked(std::prev(order_.end()));
  order_.push_front(Entry{key, std::move(kept), cost});
  by_key_.emplace(key, order_.begin());
  bytes_ += cost;
}

std::size_t ResponseCache::bytes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bytes_;
}

std::size_t ResponseCache::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return order_.size();
}

void ResponseCache::DropLocked(Order::iterator entry) {
  bytes_ -= entry->cost;
  by_key_.erase(entry->key);
  order_.erase(entry);
}

}  // namespace tarvik::serve
