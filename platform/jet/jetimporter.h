#pragma once
#include "conversionreport.h"
#include "jeterror.h"
#include "progresssink.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>

namespace vty::jet {

// Converts a Jet 3, Jet 4 or ACE file into a new SQLite file. The Jet file is
// only read. The target appears complete or not at all: the rows go into a
// temporary file beside it, renamed at the end. The reading runs in a child
// program (vty-jetreader), so a damaged file cannot take the program down; a failure throws
// JetError naming the Jet file, a cancel throws JetError of kind Cancelled.
class JetImporter {
public:
    ConversionReport convert(const QString& jetPath, const QString& sqlitePath,
                             ProgressSink& progress);

    // The names of the user tables of a Jet file (read in the helper too).
    QStringList userTables(const QString& jetPath, ProgressSink& progress);

    // A damaged file can send libmdb into an endless loop: a reading that
    // reports nothing for this long is stopped and the file called damaged.
    void setStallLimit(std::chrono::milliseconds limit) { m_stallLimit = limit; }

private:
    std::chrono::milliseconds m_stallLimit{std::chrono::minutes(2)};
};

} // namespace vty::jet
