#pragma once
// What a conversion of a Jet file reports, apart from the converter itself, so
// that the child conversion and its message reader can fill it.
#include <QStringList>

#include <cstdint>

namespace vty::jet {

// What a conversion carried over and what it left behind.
struct ConversionReport {
    int tables = 0;
    int links = 0;
    std::int64_t rows = 0;
    QStringList queries;          // stored queries carried over
    QStringList recreatedQueries; // left out: the system makes them again
    QStringList droppedQueries;   // "name: reason" for queries that could not be rebuilt
    QStringList droppedLinks;     // links to other than Jet files
};

} // namespace vty::jet
