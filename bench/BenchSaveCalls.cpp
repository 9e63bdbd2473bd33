// The system calls of a save that moves the audio, and nothing else, for comparison with the
// savers: every file of the folder gets a head of 16 KiB more than its first 2,000 bytes, as the
// "grows" save of bench_tagsave gives it.
//
//   bench_savecalls replace|inplace [MODE] FOLDER
//
// "replace": a new file beside the old one in the folder opened once (created under a hidden
// name of fixed length, locked, checked to be still the one named, given the old one's mode, its
// full size allocated), the head written and the rest copied by the kernel from the old file,
// flushed, renamed over the old one; as this library's save does. "inplace": the rest read, written back
// behind the head and the file flushed; as TagLib's save with a flush does. MODE is ignored (the
// argument save-pair passes).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr off_t oldHead = 2000;
constexpr size_t newHead = oldHead + 16384;

bool replace(std::string const& folder, std::string const& name, std::vector<char> const& head)
{
    std::string const path = folder + "/" + name;
    int const fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return false;
    int const dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    char const copy[] = ".brindletune-callsxcallsx.saving";
    int const out = ::openat(dir, copy, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, status.st_mode & 0777);
    struct stat opened {};
    struct stat named {};
    int const lock = out >= 0 && ::flock(out, LOCK_EX | LOCK_NB) == 0 && ::fstat(out, &opened) == 0
                             && ::fstatat(dir, copy, &named, AT_SYMLINK_NOFOLLOW) == 0
                         ? ::fcntl(out, F_DUPFD_CLOEXEC, 0)
                         : -1;
    off_t const rest = status.st_size - oldHead;
    bool ok = lock >= 0 && ::fchmod(out, status.st_mode & 07777) == 0
              && ::posix_fallocate(out, 0, off_t(newHead) + rest) == 0
              && ::pwrite(out, head.data(), newHead, 0) == ssize_t(newHead);
    loff_t in = oldHead;
    loff_t at = off_t(newHead);
    for (off_t left = rest; ok && left > 0;) {
        ssize_t const n = ::copy_file_range(fd, &in, out, &at, size_t(left), 0);
        ok = n > 0;
        left -= n;
    }
    ok = ok && ::fdatasync(out) == 0 && ::close(out) == 0
         && ::renameat(dir, copy, dir, name.c_str()) == 0;
    ::close(lock);
    ::close(dir);
    ::close(fd);
    return ok;
}

bool inPlace(std::string const& folder, std::string const& name, std::vector<char> const& head)
{
    std::string const path = folder + "/" + name;
    int const fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0)
        return false;
    std::vector<char> rest(size_t(status.st_size - oldHead));
    bool const ok = ::pread(fd, rest.data(), rest.size(), oldHead) == ssize_t(rest.size())
                    && ::pwrite(fd, rest.data(), rest.size(), off_t(newHead)) == ssize_t(rest.size())
                    && ::pwrite(fd, head.data(), newHead, 0) == ssize_t(newHead) && ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "replace") != 0 && std::strcmp(argv[1], "inplace") != 0)) {
        std::fprintf(stderr, "usage: bench_savecalls replace|inplace [MODE] FOLDER\n");
        return 1;
    }
    bool const replacing = std::strcmp(argv[1], "replace") == 0;
    std::string const folder = argv[argc - 1];
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent const* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    std::vector<char> const head(newHead, 'c');
    long failures = 0;
    for (std::string const& name : names) {
        if (!(replacing ? replace(folder, name, head) : inPlace(folder, name, head)))
            ++failures;
    }
    std::printf("files           %zu (%ld failed)\n", names.size(), failures);
    return 0;
}
