/*
 * Holds posted tasks in a mutex-guarded queue, which RunPending empties and runs in posting order.
 */
#include "platform/core/MainThread.h"

#include <mutex>
#include <vector>

#include "platform/core/World.h"

namespace eng {
namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
} // namespace

void MainThread::Post(std::function<void()> task) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(task));
}

int MainThread::RunPending() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(queueMutex);
        // Taking the batch lets tasks run unlocked: one may Post again, and that task waits for
        // the next RunPending.
        tasks.swap(queue);
    }
    for (auto& t : tasks)
        GuardedCall("posted task", t);
    return int(tasks.size());
}

void MainThread::Clear() {
    std::lock_guard lock(queueMutex);
    queue.clear();
}

} // namespace eng
