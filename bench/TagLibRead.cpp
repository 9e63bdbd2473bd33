// The same read job as bench_tagread, through TagLib (a peer for comparison): every file's
// property map and audio properties.
//
//   bench_taglib_read [--per-file FILE.tsv] PATH...
//
// With --per-file, the bytes read for each file (rchar of /proc/self/io) go to the TSV.
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <sys/resource.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

long long readBytesSoFar()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

// Whether TagLib reads files of the suffix: the cover files of an album folder are no audio files.
bool isAudioFile(std::filesystem::path const& path)
{
    static TagLib::StringList const extensions = TagLib::FileRef::defaultFileExtensions();
    std::string suffix = path.extension().string();
    if (suffix.empty())
        return false;
    for (char& c : suffix)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extensions.contains(TagLib::String(suffix.substr(1)));
}

// The CPU time (user and system) the process has used so far, in seconds.
void cpuSecondsSoFar(double* user, double* system)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    *user = double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
    *system = double(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    std::ofstream perFile;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--per-file" && i + 1 < argc) {
            perFile.open(argv[++i]);
            perFile << "file\tbytesRead\n";
            continue;
        }
        std::filesystem::path const path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (auto const& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file() && isAudioFile(entry.path()))
                    files.push_back(entry.path().string());
        } else {
            files.push_back(path.string());
        }
    }
    long long counterCost = 0;
    if (perFile.is_open()) {
        long long const first = readBytesSoFar();
        counterCost = readBytesSoFar() - first;
    }
    double userBefore = 0, systemBefore = 0;
    cpuSecondsSoFar(&userBefore, &systemBefore);
    auto const start = std::chrono::steady_clock::now();
    long long fields = 0, failures = 0;
    for (std::string const& file : files) {
        long long const before = perFile.is_open() ? readBytesSoFar() : 0;
        {
            TagLib::FileRef ref(file.c_str(), true, TagLib::AudioProperties::Average);
            if (ref.isNull()) {
                ++failures;
            } else {
                TagLib::PropertyMap const properties = ref.file()->properties();
                for (auto const& entry : properties)
                    fields += entry.second.size();
                if (ref.audioProperties())
                    (void)ref.audioProperties()->lengthInMilliseconds();
            }
        }
        if (perFile.is_open())
            perFile << file << '\t' << readBytesSoFar() - before - counterCost << '\n';
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double userAfter = 0, systemAfter = 0;
    cpuSecondsSoFar(&userAfter, &systemAfter);
    std::printf("taglib: %zu files, %lld failed, %lld fields, %.3f s (%.1f us per file)\n", files.size(), failures,
                fields, seconds, seconds * 1e6 / double(files.size()));
    // The reads alone, without the start of the process and the listing of the folders.
    std::printf("read CPU            %.4f s (user %.4f, system %.4f)\n", userAfter - userBefore + systemAfter - systemBefore,
                userAfter - userBefore, systemAfter - systemBefore);
    return 0;
}
