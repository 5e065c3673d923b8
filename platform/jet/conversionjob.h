#pragma once
#include "conversionreport.h"
#include "progresssink.h"

#include <functional>

namespace vty::jet {

// Reads every table, link and stored query of a Jet file into a new SQLite
// file, in this process. Throws JetError on any failure (the caller removes
// the half-written target).
class ConversionJob {
public:
    using ProgressFunction = std::function<void(const ConversionProgress&)>;

    ConversionReport run(const QString& jetPath, const QString& sqlitePath,
                         const ProgressFunction& progress);

    // The names of the user tables (not the system's), in catalogue order.
    static QStringList userTables(const QString& jetPath);
};

} // namespace vty::jet
