#pragma once
// The entry points the fuzzers drive: each takes any bytes, feeds them to one
// reader of outside input, and checks what must hold for every input. A
// finding is a crash, a sanitizer report or a failed check (abort). The
// fuzzer drivers and the replay test of the normal build call the same
// functions.
#include <cstddef>
#include <cstdint>

namespace vty::fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

// The Jet-SQL translator and the tokenizer behind it.
int jetSql(const std::uint8_t* data, std::size_t size);
// The INI reader and writer (option files).
int iniFile(const std::uint8_t* data, std::size_t size);
// The registry hive reader.
int hiveFile(const std::uint8_t* data, std::size_t size);
// The user-missing-value parser of the analysis engines.
int missingValues(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name; // also the folder of its corpus and of its past crashes
    Entry entry;
};
inline constexpr Target kTargets[] = {
    {"jetsql", jetSql},
    {"inifile", iniFile},
    {"hive", hiveFile},
    {"missingvalues", missingValues},
};

} // namespace vty::fuzz
