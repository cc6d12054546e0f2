// The worker's queue: jobs run one at a time in order, and a full queue refuses at once.
#include "cli/serve/work_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace tarvik::serve {
namespace {

TEST(WorkQueueTest, RunsInOrderAndRefusesWhenFull) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> started;
  std::vector<int> order;
  {
    WorkQueue queue(2);
    ASSERT_TRUE(queue.TrySubmit([&] {
      started.set_value();
      released.wait();
      order.push_back(0);
    }));
    started.get_future().wait();  // the first runs: two may wait beside it
    EXPECT_TRUE(queue.TrySubmit([&] { order.push_back(1); }));
    EXPECT_TRUE(queue.TrySubmit([&] { order.push_back(2); }));
    EXPECT_FALSE(queue.TrySubmit([&] { order.push_back(3); }));
    release.set_value();
  }  // the destructor lets the queued jobs run
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(WorkQueueTest, RefusesOnceStopped) {
  WorkQueue queue(4);
  queue.Stop();
  EXPECT_FALSE(queue.TrySubmit([] {}));
}

}  // namespace
}  // namespace tarvik::serve
