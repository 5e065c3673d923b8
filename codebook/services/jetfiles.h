#pragma once
// Jet files in the database engine: a Jet codebook opens as its converted
// copy beside it, a Jet survey data file as its cached copy; the user is
// asked when the Jet codebook is newer than its copy and told which file is
// open. A conversion shows its count in the progress window and can be
// cancelled there; a cancel ends the open quietly, a bad file with a message
// that names it.
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace vty::jet {
class ProgressSink;
class JetError;
} // namespace vty::jet

namespace vty::services {

// Jet's number for work the user stopped; the layer raises it for a
// cancelled conversion (and for a Jet file that is no codebook, after its
// message) and the open ends without an error box.
inline constexpr int kConversionCancelled = 3059;

// What the progress window shows for a conversion at one moment.
struct JetProgressDisplay {
    QString text;     // file name and the count of tables and rows
    int maximum = 0;  // 0 with value 0: a busy bar (totals still unknown)
    int value = 0;
};

// The label text and bar position for a conversion of `jetPath` that has
// done `tablesDone` of `tablesTotal` tables and `rowsDone` of `rowsTotal`
// rows (totals -1 while unknown).
JetProgressDisplay describeJetProgress(const QString& jetPath, int tablesDone, int tablesTotal,
                                       std::int64_t rowsDone, std::int64_t rowsTotal);

// The user's message for a Jet file that could not be taken over: German
// through GetText, naming the file.
QString jetFailureText(const vty::jet::JetError& error, const QString& jetPath);

// Makes the progress display of one conversion.
using JetProgressFactory = std::function<std::unique_ptr<vty::jet::ProgressSink>(const QString& jetPath)>;

// The program's progress display of conversions: the progress window, with
// the count and a Cancel button, from the first report on (an open that
// finds its copy ready shows nothing), modal while it is up.
JetProgressFactory progressWindow();

// Installs the handler on the database engine, once at start-up, in the
// program and in the tools without windows alike; a conversion shows its
// progress through `progress` (the program's progress window, another
// display in tests), or nowhere without one. Only the progress window needs
// the windows library.
void installJetFileHandler(JetProgressFactory progress = {});

} // namespace vty::services
