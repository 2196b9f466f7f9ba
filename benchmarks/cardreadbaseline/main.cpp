// The baseline of the memory-card benchmark: what reading every report file of a
// card and writing a result of a given size costs without any conversion, in one
// process (starting a process per file would cost more than the reading itself).
// Usage: cardreadbaseline CARD_FOLDER OUTPUT_FILE RESULT_BYTES
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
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

std::string readFile(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::cerr << "usage: cardreadbaseline CARD_FOLDER OUTPUT_FILE RESULT_BYTES\n";
        return 2;
    }
    const long long resultBytes = std::atoll(argv[3]);
    std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
    if (!output) {
        std::cerr << "cannot write " << argv[2] << '\n';
        return 1;
    }

    // Every report's text goes into the result, which is then padded with the last
    // report to the requested size, so that reading and writing are both paid in full.
    std::error_code error;
    long long written = 0;
    long long files = 0;
    std::string text;
    for (auto it = fs::recursive_directory_iterator(argv[1], error); !error && it != fs::end(it);
         it.increment(error)) {
        if (!it->is_regular_file() || !isReportFile(it->path()))
            continue;
        text = readFile(it->path());
        ++files;
        const long long room = resultBytes - written;
        const long long part = std::min<long long>(room, (long long)text.size());
        if (part > 0) {
            output.write(text.data(), part);
            written += part;
        }
    }
    if (error) {
        std::cerr << "cannot walk " << argv[1] << ": " << error.message() << '\n';
        return 1;
    }
    if (text.empty())
        text = std::string(4096, ' ');
    while (written < resultBytes) {
        const long long part = std::min<long long>(resultBytes - written, (long long)text.size());
        output.write(text.data(), part);
        written += part;
    }
    output.close();
    if (!output) {
        std::cerr << "cannot write " << argv[2] << '\n';
        return 1;
    }
    std::cout << files << " report files, " << written << " bytes written\n";
    return 0;
}
