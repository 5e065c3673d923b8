#pragma once
#include "conversionreport.h"
#include "progresssink.h"

#include <QStringList>

#include <chrono>

namespace vty::jet {

// The reading of a Jet file runs in the helper program vty-jetreader, so that
// libmdb crashing or looping on a damaged file cannot take the program down.
// Both calls pass progress on, stop the helper when the sink asks to cancel
// or when it stays silent longer than `stallLimit`, and throw JetError naming
// `jetPath`.

// Converts `jetPath` into the new SQLite file `tempPath`.
ConversionReport convertInChildProcess(const QString& jetPath, const QString& tempPath,
                                       std::chrono::milliseconds stallLimit, ProgressSink& sink);

// The names of the user tables of `jetPath`.
QStringList userTablesInChildProcess(const QString& jetPath, std::chrono::milliseconds stallLimit,
                                     ProgressSink& sink);

// Where the helper program is: beside the running program, in the install's
// libexec folder (relative to the program, then as configured), or in the
// build tree the program runs from. Empty when it is nowhere.
QString jetReaderProgram();

} // namespace vty::jet
