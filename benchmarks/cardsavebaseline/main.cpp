// What this machine allows for storing customers on a card: the folders and files
// that Telvix_ZIV -S leaves on a card, written again without any conversion and
// the file system synced. What an earlier run wrote is removed first, as -S removes
// the customer data it finds. The memory-card save benchmark compares -S with it.
// Usage: cardsavebaseline LISTING TARGET_FOLDER
// LISTING holds one entry a line, parents before children: "d PATH" for a folder,
// "f SIZE PATH" for a file of SIZE bytes, paths relative to the target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool writeFile(const fs::path &path, long long size, const std::string &block)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    while (ok && size > 0) {
        const size_t part = size_t(std::min<long long>(size, (long long)block.size()));
        const ssize_t done = ::write(fd, block.data(), part);
        ok = done > 0;
        size -= ok ? done : 0;
    }
    return (::close(fd) == 0) && ok;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::cerr << "usage: cardsavebaseline LISTING TARGET_FOLDER\n";
        return 2;
    }
    std::ifstream listing(argv[1]);
    if (!listing) {
        std::cerr << "cannot read " << argv[1] << '\n';
        return 1;
    }
    const fs::path target(argv[2]);
    std::error_code error;
    fs::remove_all(target, error);
    if (error || !fs::create_directories(target, error)) {
        std::cerr << "cannot prepare " << target << '\n';
        return 1;
    }

    const std::string block(64 * 1024, 'x');
    long long folders = 0, files = 0, bytes = 0;
    std::string line;
    while (std::getline(listing, line)) {
        std::istringstream entry(line);
        std::string kind, path;
        long long size = 0;
        entry >> kind;
        if (kind == "f")
            entry >> size;
        entry >> std::ws;
        std::getline(entry, path);
        if (path.empty() || path == ".")
            continue;
        bool ok;
        if (kind == "d") {
            ok = ::mkdir((target / path).c_str(), 0755) == 0;
            ++folders;
        } else {
            ok = writeFile(target / path, size, block);
            ++files;
            bytes += size;
        }
        if (!ok) {
            std::cerr << "cannot write " << (target / path) << '\n';
            return 1;
        }
    }

    const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        std::cerr << "cannot sync " << target << '\n';
        return 1;
    }
    ::close(fd);
    std::cout << folders << " folders and " << files << " files of " << bytes << " bytes written and synced\n";
    return 0;
}
