// The same read job as bench_tagread, through TagLib (a peer for comparison): every file's
// property map and audio properties.
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path const path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (auto const& entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path().string());
        } else {
            files.push_back(path.string());
        }
    }
    auto const start = std::chrono::steady_clock::now();
    long long fields = 0, failures = 0;
    for (std::string const& file : files) {
        TagLib::FileRef ref(file.c_str(), true, TagLib::AudioProperties::Average);
        if (ref.isNull()) {
            ++failures;
            continue;
        }
        TagLib::PropertyMap const properties = ref.file()->properties();
        for (auto const& entry : properties)
            fields += entry.second.size();
        if (ref.audioProperties())
            (void)ref.audioProperties()->lengthInMilliseconds();
    }
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("taglib: %zu files, %lld failed, %lld fields, %.3f s (%.1f us per file)\n", files.size(), failures,
                fields, seconds, seconds * 1e6 / double(files.size()));
    return 0;
}
