// Runs fuzz targets over committed inputs without the fuzzer: every file of the given folders
// (recursively) and the empty input. Usage: fuzz_replay TARGET [FOLDER|FILE...]
#include "fuzz/FuzzTarget.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstdio>
#include <map>
#include <string>

namespace Fuzz {
// Not declared in FuzzTarget.h, so this must match the definition in FuzzSupport.cpp.
std::map<std::string, Function>& targets();
}

// Returns 2 for a missing or unknown target, 1 at the first file that cannot be opened and 0 once
// the inputs have run. Results are not compared: a finding shows by ending the process inside
// Fuzz::run.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TARGET [FOLDER|FILE...]\ntargets:", argv[0]);
        for (auto const& [name, function] : Fuzz::targets())
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    auto const found = Fuzz::targets().find(argv[1]);
    if (found == Fuzz::targets().end()) {
        std::fprintf(stderr, "no fuzz target named %s\n", argv[1]);
        return 2;
    }
    Fuzz::initialize();
    // The empty input is counted too, so a folder of three files reports 4 inputs.
    Fuzz::run(found->second, nullptr, 0);
    int count = 1;
    for (int i = 2; i < argc; ++i) {
        QString const path = QString::fromLocal8Bit(argv[i]);
        QStringList files;
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
            // The iterator promises no order; sorting keeps the replay order the same between
            // runs.
            files.sort();
        } else if (QFileInfo(path).isFile()) {
            files.append(path);
        }
        for (QString const& file : files) {
            QFile input(file);
            if (!input.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
                return 1;
            }
            QByteArray const bytes = input.readAll();
            // Printed before the run, so that after a crash the last name shown is the input that
            // caused it.
            std::fprintf(stderr, "%s\n", qPrintable(file));
            Fuzz::run(found->second, reinterpret_cast<std::uint8_t const*>(bytes.constData()),
                      std::size_t(bytes.size()));
            ++count;
        }
    }
    std::fprintf(stderr, "%s: %d inputs replayed\n", argv[1], count);
    return 0;
}
