#pragma once

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace Telvix {

// Calls produce(i) for every i below count on as many threads as the machine has
// cores and gives the results in order of i. For independent pieces of work whose
// results are all needed at once, such as the folders of a memory card.
template<typename Result, typename Produce>
std::vector<Result> mapInParallel(int count, Produce produce)
{
    std::vector<Result> results(size_t(std::max(count, 0)));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next++; i < count; i = next++)
            results[size_t(i)] = produce(i);
    };
    const int threadCount = std::min(std::max(QThread::idealThreadCount(), 1), count);
    std::vector<std::thread> helpers;
    for (int i = 1; i < threadCount; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();
    return results;
}

} // namespace Telvix
