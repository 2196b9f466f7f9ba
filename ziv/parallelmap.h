#pragma once

#include "usablecores.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace Telvix {

// Calls produce(i) for every i below count on as many threads as the process may use
// cores, at most threadLimit, and gives the results in order of i. For independent
// pieces of work whose results are all needed at once, such as the folders of a
// memory card.
template<typename Result, typename Produce>
std::vector<Result> mapInParallel(int count, Produce produce, int threadLimit)
{
    std::vector<Result> results(size_t(std::max(count, 0)));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < count; i = next++)
            results[size_t(i)] = produce(i);
    };
    const int threadCount = std::min({usableCores(), count, std::max(threadLimit, 1)});
    std::vector<std::thread> helpers;
    for (int i = 1; i < threadCount; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
    return results;
}

// Calls visit(item, add) for every item on as many threads as the process may use
// cores, at most threadLimit, beginning with first; visit may hand further items to
// add, which are taken the same way. Returns once no item is left and every call has
// returned. For work that finds more of itself as it goes, such as the folders below
// a folder.
template<typename Item, typename Visit>
void forEachInParallel(Item first, Visit visit, int threadLimit)
{
    std::vector<Item> waiting{std::move(first)};
    int busy = 0;
    std::mutex mutex;
    std::condition_variable changed;
    const auto add = [&](Item item) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            waiting.push_back(std::move(item));
        }
        changed.notify_one();
    };
    const auto work = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !waiting.empty() || busy == 0; });
            if (waiting.empty())
                return;
            Item item = std::move(waiting.back());
            waiting.pop_back();
            ++busy;
            lock.unlock();
            visit(item, add);
            lock.lock();
            // The last one to finish with nothing left wakes the others to end.
            if (--busy == 0 && waiting.empty())
                changed.notify_all();
        }
    };
    const int threadCount = std::min(usableCores(), std::max(threadLimit, 1));
    std::vector<std::thread> helpers;
    for (int i = 1; i < threadCount; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace Telvix
