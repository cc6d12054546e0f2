// One worker thread and a bounded queue in front of it. The data set and the analysis keep
// global state (the open nuclide index, DecayChain, the data holder), so everything that reads
// them runs here, one job at a time, in the order submitted; a job that finds the queue full is
// refused at once, so that a flood of requests is answered rather than held in memory.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tarvik::serve {

class WorkQueue {
 public:
  // Starts the worker; at most `capacity` jobs wait beside the one that runs.
  explicit WorkQueue(std::size_t capacity);
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;
  // Runs the jobs already queued, then ends the worker.
  ~WorkQueue();

  // Queues `job`; false (and `job` dropped) when `capacity` jobs wait already or the queue is
  // stopping.
  bool TrySubmit(std::function<void()> job);
  // Lets the jobs queued run and refuses new ones; the destructor waits for them.
  void Stop();

 private:
  void Work();

  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace tarvik::serve
