// The same save job as bench_tagsave, through TagLib (a peer for comparison): every file's title
// changed and saved, with a comment of 16 KiB added for "grows". MP3 files keep their ID3v2
// version and get an ID3v1 copy, as this library's saver writes them. With --flush every saved
// file is flushed to disk (fdatasync) before the next one, as a save that replaces its file does.
//
//   bench_taglib_save [--flush] fits|grows PATH...
#include <taglib/fileref.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

long long ioCounter(char const* name)
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == name)
            return value;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    bool const flush = argc > 1 && std::string(argv[1]) == "--flush";
    if (flush)
        ++first;
    if (argc < first + 2 || (std::string(argv[first]) != "fits" && std::string(argv[first]) != "grows")) {
        std::fprintf(stderr, "usage: bench_taglib_save [--flush] fits|grows PATH...\n");
        return 1;
    }
    bool const grows = std::string(argv[first]) == "grows";
    std::vector<std::string> files;
    for (int i = first + 1; i < argc; ++i) {
        std::filesystem::path const path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (auto const& entry : std::filesystem::recursive_directory_iterator(path)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path().string());
            }
        } else {
            files.push_back(path.string());
        }
    }
    std::sort(files.begin(), files.end());

    long long failures = 0;
    long long const readBefore = ioCounter("rchar:");
    long long const writtenBefore = ioCounter("wchar:");
    auto const start = std::chrono::steady_clock::now();
    for (std::string const& path : files) {
        TagLib::FileRef file(path.c_str());
        if (file.isNull() || !file.tag()) {
            ++failures;
            continue;
        }
        // Same length, other letters, as bench_tagsave changes them.
        std::wstring title = file.tag()->title().toWString();
        for (wchar_t& c : title)
            c = c == L'x' ? L'y' : L'x';
        file.tag()->setTitle(TagLib::String(title));
        if (grows)
            file.tag()->setComment(TagLib::String(std::string(16384, 'c')));
        // An MP3 file keeps the ID3v2 version it had (as this library saves it) and gets an ID3v1
        // copy; FileRef would make every ID3v2.3 tag a 2.4 one.
        bool saved = false;
        if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file.file())) {
            TagLib::ID3v2::Version version = TagLib::ID3v2::v4;
            if (mpeg->hasID3v2Tag() && mpeg->ID3v2Tag()->header()->majorVersion() == 3)
                version = TagLib::ID3v2::v3;
            saved = mpeg->save(TagLib::MPEG::File::AllTags, TagLib::File::StripNone, version);
        } else {
            saved = file.save();
        }
        if (!saved)
            ++failures;
        if (saved && flush) {
            int const fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || ::fdatasync(fd) != 0)
                ++failures;
            if (fd >= 0)
                ::close(fd);
        }
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long long const read = ioCounter("rchar:") - readBefore;
    long long const written = ioCounter("wchar:") - writtenBefore;
    double const n = double(files.size());
    std::printf("mode            %s%s\n", grows ? "grows" : "fits", flush ? ", flushed" : "");
    std::printf("files           %zu (%lld failed)\n", files.size(), failures);
    std::printf("time            %.3f s (%.1f ms per file)\n", seconds, seconds * 1e3 / n);
    std::printf("bytes read      %lld (%.0f per file)\n", read, double(read) / n);
    std::printf("bytes written   %lld (%.0f per file)\n", written, double(written) / n);
    return 0;
}
