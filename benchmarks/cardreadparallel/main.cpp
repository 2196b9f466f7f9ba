// What this machine allows for a card read: every report file of a card read with
// one thread per core, then a result of a given size written and synced to disk,
// without any conversion. The memory-card benchmark compares Telvix_ZIV -R with it.
// Usage: cardreadparallel CARD_FOLDER OUTPUT_FILE RESULT_BYTES [THREADS]
// THREADS caps the threads: on many cores, fewer of them read faster, as they wait
// less for each other on the process's table of open files.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool isReportFile(const fs::path &path)
{
    std::string extension = path.extension().string();
    for (char &c : extension)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return extension == ".HTM";
}

// Reads a whole file; returns its size, or -1 when it cannot be read.
long long readFile(const std::string &path, std::string &buffer)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    long long total = 0;
    for (;;) {
        buffer.resize(std::max<size_t>(buffer.size(), size_t(total) + 65536));
        const ssize_t got = ::read(fd, &buffer[size_t(total)], buffer.size() - size_t(total));
        if (got <= 0) {
            ::close(fd);
            return got < 0 ? -1 : total;
        }
        total += got;
    }
}

// The cores this process may run on, as Telvix_ZIV counts them.
unsigned usableCores()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return unsigned(std::max(CPU_COUNT(&allowed), 1));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0)
            return false;
        data += done;
        size -= size_t(done);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4 && argc != 5) {
        std::cerr << "usage: cardreadparallel CARD_FOLDER OUTPUT_FILE RESULT_BYTES [THREADS]\n";
        return 2;
    }
    const long long resultBytes = std::atoll(argv[3]);

    std::vector<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(argv[1], error); !error && it != fs::end(it);
         it.increment(error)) {
        if (it->is_regular_file() && isReportFile(it->path()))
            files.push_back(it->path().string());
    }
    if (error) {
        std::cerr << "cannot walk " << argv[1] << ": " << error.message() << '\n';
        return 1;
    }

    // Each thread takes the next file until none is left; the bytes are summed so
    // that no read can be left out.
    const unsigned threadCount = argc == 5 ? std::clamp(unsigned(std::atoi(argv[4])), 1u, usableCores()) : usableCores();
    std::atomic<size_t> next{0};
    std::atomic<long long> bytesRead{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            std::string buffer;
            long long sum = 0;
            for (size_t i = next++; i < files.size(); i = next++) {
                const long long size = readFile(files[i], buffer);
                if (size < 0)
                    failed = true;
                else
                    sum += size;
            }
            bytesRead += sum;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    if (failed) {
        std::cerr << "cannot read a report file\n";
        return 1;
    }

    const int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::cerr << "cannot write " << argv[2] << '\n';
        return 1;
    }
    const std::string block(1 << 20, 'x');
    bool ok = true;
    for (long long written = 0; ok && written < resultBytes;) {
        const size_t part = size_t(std::min<long long>(resultBytes - written, (long long)block.size()));
        ok = writeAll(fd, block.data(), part);
        written += (long long)part;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        std::cerr << "cannot write " << argv[2] << '\n';
        return 1;
    }
    std::cout << files.size() << " report files, " << bytesRead << " bytes read on " << threadCount
              << " threads, " << resultBytes << " bytes written and synced\n";
    return 0;
}
