// A memory card that breaks on cue: a FUSE file system mirroring a backing
// folder that, after a set amount of reading, writing or changing, either fails
// every further operation with EIO (a worn-out card), ends its own process at
// once (a pulled card: the mount then answers ENOTCONN), or refuses every
// further change with EROFS (a card the system remounted read-only).
//
//   faultycard [--after-read BYTES] [--after-written BYTES] [--after-changes N]
//              [--vanish | --turn-read-only] BACKING MOUNTPOINT
//
// Runs in the foreground and single-threaded, so the fault falls on the same
// operation every run; prints "mounted" once the kernel has connected.
#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Vanish ends the process inside reachesLimit, so the refusal functions only ever answer for the
// other two.
enum class Failure { WornOut, Vanish, ReadOnly };

// The settings come from the command line and are fixed before mounting; the counters below them
// belong to the operations. There is no lock because FUSE is started single-threaded. Once broken
// is set, nothing resets it.
struct Fault
{
    std::string backing;
    // -1 means no limit. 0 is a real limit: the first byte or change already breaks the card.
    long long readLimit = -1;
    long long writtenLimit = -1;
    long long changeLimit = -1;
    Failure failure = Failure::WornOut;

    long long read = 0;
    long long written = 0;
    long long changes = 0;
    bool broken = false;
};

Fault fault;

// FUSE passes paths that begin with a slash and are relative to the mount point, so joining the
// two texts is enough.
std::string backingPath(const char *path)
{
    return fault.backing + path;
}

// Gives a failed call the negative form FUSE expects. It must run right after that call, before
// something else overwrites errno.
int errorResult()
{
    return -errno;
}

// What a broken card answers to reading and to changing; 0 while it works.
int readRefusal()
{
    return fault.broken && fault.failure == Failure::WornOut ? -EIO : 0;
}

int changeRefusal()
{
    if (!fault.broken)
        return 0;
    // A card turned read-only refuses changes here while readRefusal still lets reading through.
    return fault.failure == Failure::ReadOnly ? -EROFS : -EIO;
}

// Counts an amount; true when it reaches the limit, which breaks the card.
// The operation that reaches it is the first one the broken card answers.
bool reachesLimit(long long &count, long long amount, long long limit)
{
    // Landing exactly on the limit still passes. With a limit of 10000 and writes of 4096, the
    // count goes to 4096 and 8192; the third would make 12288, so it breaks the card and isn't
    // counted.
    if (limit < 0 || count + amount <= limit) {
        count += amount;
        return false;
    }
    if (fault.failure == Failure::Vanish) {
        std::fflush(stdout);
        // _exit skips the normal cleanup, so the mount is left behind without its process, just as
        // intended. It doesn't flush stdio either, hence the line before.
        _exit(3);
    }
    fault.broken = true;
    return true;
}

// Used by operations that count as one change whatever their size. The count goes up before the
// system call, so a change that then fails, such as making a folder that exists, is counted too.
// With a limit of 2, the third change breaks the card and is itself refused.
int refuseChange()
{
    if (const int refused = changeRefusal())
        return refused;
    reachesLimit(fault.changes, 1, fault.changeLimit);
    return changeRefusal();
}

// O_TRUNC empties the file even when it is opened for reading only, so it counts as writing.
bool writes(int flags)
{
    return (flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC);
}

// The operations, named after the system calls they stand for.
namespace card {

void *init(fuse_conn_info *, fuse_config *config)
{
    // Every lookup reaches this process: a broken card must not be hidden by the kernel's caches.
    config->entry_timeout = 0;
    config->attr_timeout = 0;
    config->negative_timeout = 0;
    // Passes on the inode numbers of the backing files instead of ones made up by libfuse.
    config->use_ino = 1;
    std::printf("mounted\n");
    // Into a pipe the line would otherwise stay in the buffer, and a caller waiting for it would
    // hang.
    std::fflush(stdout);
    return nullptr;
}

int getattr(const char *path, struct stat *st, fuse_file_info *fi)
{
    if (const int refused = readRefusal())
        return refused;
    // An open file is asked through its descriptor, which still works after a rename or removal.
    // lstat reports a link itself, not its target.
    const int result = fi ? fstat(int(fi->fh), st) : lstat(backingPath(path).c_str(), st);
    return result == 0 ? 0 : errorResult();
}

int readdir(const char *path, void *buffer, fuse_fill_dir_t fill, off_t, fuse_file_info *, fuse_readdir_flags)
{
    if (const int refused = readRefusal())
        return refused;
    DIR *dir = opendir(backingPath(path).c_str());
    if (!dir)
        return errorResult();
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st = {};
        st.st_ino = entry->d_ino;
        // Moves the entry type to where the mode keeps it: a folder's 4 becomes octal 040000,
        // S_IFDIR. A type the file system doesn't tell stays 0.
        st.st_mode = mode_t(entry->d_type) << 12;
        // Offset 0 hands over the whole listing in one call; a result other than 0 means the
        // buffer takes no more.
        if (fill(buffer, entry->d_name, &st, 0, fuse_fill_dir_flags(0)))
            break;
    }
    closedir(dir);
    return 0;
}

int opened(int fd, fuse_file_info *fi)
{
    if (fd < 0)
        return errorResult();
    // The descriptor travels in fh to every later operation on this open file, until release
    // closes it.
    fi->fh = uint64_t(fd);
    // Byte counts follow the program's own reads and writes, not the page cache's.
    fi->direct_io = 1;
    return 0;
}

int open(const char *path, fuse_file_info *fi)
{
    // Truncating counts as a change. Opening for writing alone is refused on a broken card but not
    // counted, since its bytes are counted in write.
    if (const int refused = writes(fi->flags) ? ((fi->flags & O_TRUNC) ? refuseChange() : changeRefusal())
                                              : readRefusal())
        return refused;
    return opened(::open(backingPath(path).c_str(), fi->flags), fi);
}

int create(const char *path, mode_t mode, fuse_file_info *fi)
{
    if (const int refused = refuseChange())
        return refused;
    return opened(::open(backingPath(path).c_str(), fi->flags | O_CREAT, mode), fi);
}

int read(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *fi)
{
    if (const int refused = readRefusal())
        return refused;
    const ssize_t got = pread(int(fi->fh), buffer, size, offset);
    if (got < 0)
        return errorResult();
    // Counted after reading, because only then is the real amount known: 4096 bytes asked of a 100
    // byte file count as 100. If this breaks a worn-out card, the data already read are withheld.
    // A card turning read-only still delivers them, which is why the refusal is asked again and
    // the result here ignored.
    reachesLimit(fault.read, got, fault.readLimit);
    if (const int refused = readRefusal())
        return refused;
    return int(got);
}

int write(const char *, const char *buffer, size_t size, off_t offset, fuse_file_info *fi)
{
    if (const int refused = changeRefusal())
        return refused;
    // Counted before writing, so the write that goes over the limit leaves nothing in the backing
    // file, not even the part that would have fitted.
    if (reachesLimit(fault.written, (long long)size, fault.writtenLimit))
        return changeRefusal();
    const ssize_t put = pwrite(int(fi->fh), buffer, size, offset);
    return put < 0 ? errorResult() : int(put);
}

// Never refused, so that descriptors are closed on a broken card as well.
int release(const char *, fuse_file_info *fi)
{
    ::close(int(fi->fh));
    return 0;
}

// Its result is what the program's close() returns. A worn-out card therefore fails the close too,
// while one turned read-only lets it pass.
int flush(const char *, fuse_file_info *)
{
    return readRefusal();
}

int fsync(const char *, int, fuse_file_info *fi)
{
    // Syncing isn't counted as a change, but a broken card of either kind refuses it.
    if (const int refused = changeRefusal())
        return refused;
    return ::fsync(int(fi->fh)) == 0 ? 0 : errorResult();
}

int truncate(const char *path, off_t size, fuse_file_info *fi)
{
    if (const int refused = refuseChange())
        return refused;
    const int result = fi ? ftruncate(int(fi->fh), size) : ::truncate(backingPath(path).c_str(), size);
    return result == 0 ? 0 : errorResult();
}

int mkdir(const char *path, mode_t mode)
{
    if (const int refused = refuseChange())
        return refused;
    return ::mkdir(backingPath(path).c_str(), mode) == 0 ? 0 : errorResult();
}

int rmdir(const char *path)
{
    if (const int refused = refuseChange())
        return refused;
    return ::rmdir(backingPath(path).c_str()) == 0 ? 0 : errorResult();
}

int unlink(const char *path)
{
    if (const int refused = refuseChange())
        return refused;
    return ::unlink(backingPath(path).c_str()) == 0 ? 0 : errorResult();
}

int rename(const char *from, const char *to, unsigned int flags)
{
    if (const int refused = refuseChange())
        return refused;
    // renameat2 takes the caller's flags, such as not replacing an existing target, which plain
    // rename cannot.
    return renameat2(AT_FDCWD, backingPath(from).c_str(), AT_FDCWD, backingPath(to).c_str(), flags) == 0
        ? 0
        : errorResult();
}

int chmod(const char *path, mode_t mode, fuse_file_info *)
{
    if (const int refused = refuseChange())
        return refused;
    return ::chmod(backingPath(path).c_str(), mode) == 0 ? 0 : errorResult();
}

int utimens(const char *path, const timespec times[2], fuse_file_info *)
{
    if (const int refused = refuseChange())
        return refused;
    // Setting times uses up one change like any other, which matters when choosing a limit for a
    // program that copies timestamps. A link's own times are set, not its target's.
    return utimensat(AT_FDCWD, backingPath(path).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errorResult();
}

int statfs(const char *path, struct statvfs *st)
{
    if (const int refused = readRefusal())
        return refused;
    return ::statvfs(backingPath(path).c_str(), st) == 0 ? 0 : errorResult();
}

} // namespace card

bool takeLimit(const char *name, const char *value, long long &limit)
{
    char *end = nullptr;
    errno = 0;
    // A missing value is read as empty text, so strtoll never gets a null pointer. The checks
    // below then turn down missing or empty text, trailing characters as in "12k", overflow
    // through errno, and negative numbers, which would mean no limit.
    limit = std::strtoll(value ? value : "", &end, 10);
    if (!value || *value == '\0' || *end != '\0' || errno != 0 || limit < 0) {
        std::fprintf(stderr, "faultycard: %s needs a number\n", name);
        return false;
    }
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: faultycard [--after-read BYTES] [--after-written BYTES] [--after-changes N] "
                         "[--vanish | --turn-read-only] BACKING MOUNTPOINT\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<const char *> folders;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Null when the option is the last argument. A following option, as in "--after-read
        // --vanish", is taken as the value and refused as not a number.
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--after-read" || option == "--after-written" || option == "--after-changes") {
            long long &limit = option == "--after-read" ? fault.readLimit
                : option == "--after-written"           ? fault.writtenLimit
                                                        : fault.changeLimit;
            if (!takeLimit(argv[i], value, limit))
                return 2;
            ++i;
        } else if (option == "--vanish") {
            fault.failure = Failure::Vanish;
        } else if (option == "--turn-read-only") {
            fault.failure = Failure::ReadOnly;
        } else if (option.rfind("--", 0) == 0) {
            return usage();
        } else {
            folders.push_back(argv[i]);
        }
    }
    if (folders.size() != 2)
        return usage();
    char backing[PATH_MAX];
    // Makes the path absolute, so it holds whatever the working folder is once FUSE runs, and
    // checks that it exists.
    if (!realpath(folders[0], backing)) {
        std::fprintf(stderr, "faultycard: no folder %s\n", folders[0]);
        return 2;
    }
    fault.backing = backing;

    // Operations not set below stay null and libfuse refuses them, so links, for example, cannot
    // be made on this card.
    fuse_operations operations = {};
    operations.init = card::init;
    operations.getattr = card::getattr;
    operations.readdir = card::readdir;
    operations.open = card::open;
    operations.create = card::create;
    operations.read = card::read;
    operations.write = card::write;
    operations.release = card::release;
    operations.flush = card::flush;
    operations.fsync = card::fsync;
    operations.truncate = card::truncate;
    operations.mkdir = card::mkdir;
    operations.rmdir = card::rmdir;
    operations.unlink = card::unlink;
    operations.rename = card::rename;
    operations.chmod = card::chmod;
    operations.utimens = card::utimens;
    operations.statfs = card::statfs;

    // fuse_main wants writable argument texts, so they are strings rather than literals. They live
    // until it returns, which happens only when the mount has ended.
    std::string program = argv[0];
    std::string mountPoint = folders[1];
    std::string foreground = "-f";
    std::string singleThreaded = "-s";
    std::string options = "-o";
    std::string optionValues = "fsname=faultycard,subtype=faultycard";
    char *fuseArguments[] = {program.data(), foreground.data(), singleThreaded.data(), options.data(),
                             optionValues.data(), mountPoint.data()};
    return fuse_main(int(std::size(fuseArguments)), fuseArguments, &operations, nullptr);
}
