#pragma once
#include "jetimporter.h"

#include <chrono>

namespace vty::jet {

// Runs the conversion of `jetPath` into `tempPath` in a child process, so that
// libmdb crashing or looping on a damaged file cannot take the program down.
// Passes progress on, stops the child when the sink asks to cancel or when it
// stays silent longer than `stallLimit`. Throws JetError naming `jetPath`.
ConversionReport convertInChildProcess(const QString& jetPath, const QString& tempPath,
                                       std::chrono::milliseconds stallLimit, ProgressSink& sink);

} // namespace vty::jet
