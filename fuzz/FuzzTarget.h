#pragma once

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>

// A fuzz target is one function over the bytes of an input. It reads them through the library,
// and usually writes, reads again and deletes; only Exception may leave the library; anything
// else (another exception, a crash, a sanitizer report) is a finding.
//
//     BRINDLE_FUZZ_TARGET(id3v2)
//     {
//         MemoryStream stream(data);
//         ...
//     }
//
// Each target file under fuzz/targets builds two ways: into the replay program that runs the
// committed corpus tests/data/fuzz/<name>/ in CI, and, with clang and BRINDLETUNE_BUILD_FUZZERS,
// into a libFuzzer program fuzz_<name> of its own.
namespace Fuzz {

using Function = void (*)(QByteArray const& data);

// Runs the function over the bytes, swallowing Exception.
void run(Function function, std::uint8_t const* bytes, std::size_t size);
// Makes the application object and registers the resource trees, once.
void initialize();

bool registerTarget(char const* name, Function function);

} // namespace Fuzz

#ifdef BRINDLETUNE_LIBFUZZER
#define BRINDLE_FUZZ_TARGET(name)                                                                  \
    static void brindleFuzz_##name(QByteArray const& data);                                       \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                             \
    {                                                                                              \
        Fuzz::initialize();                                                                        \
        return 0;                                                                                  \
    }                                                                                              \
    extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* bytes, std::size_t size)             \
    {                                                                                              \
        Fuzz::run(brindleFuzz_##name, bytes, size);                                                \
        return 0;                                                                                  \
    }                                                                                              \
    static void brindleFuzz_##name(QByteArray const& data)
#else
#define BRINDLE_FUZZ_TARGET(name)                                                                  \
    static void brindleFuzz_##name(QByteArray const& data);                                       \
    static bool const brindleFuzzRegistered_##name = Fuzz::registerTarget(#name, brindleFuzz_##name); \
    static void brindleFuzz_##name(QByteArray const& data)
#endif
