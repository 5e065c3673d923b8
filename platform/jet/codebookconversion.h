#pragma once
#include "progresssink.h"

#include <QString>
#include <QStringList>

namespace vty::jet {

// What to do when the Jet codebook changed after its SQLite copy was made.
enum class NewerJetChoice {
    OpenCopy,      // keep working with the copy (and the changes made in it)
    ConvertAgain,  // replace the copy with a new conversion of the Jet file
    Cancel         // open nothing
};

// The questions and notices of opening a Jet codebook; the user interface
// answers them.
class CodebookAsker {
public:
    virtual ~CodebookAsker() = default;
    // The Jet file is newer than the copy beside it.
    virtual NewerJetChoice jetFileIsNewer(const QString& jetPath, const QString& copyPath) = 0;
    // The copy is what will be open (`justConverted`: made by this open).
    virtual void copyOpened(const QString& jetPath, const QString& copyPath, bool justConverted) = 0;
    // Whether a Jet file with these user tables is one the program opens;
    // asked before anything is written. All are, unless the asker knows more.
    virtual bool isCodebook(const QStringList& userTables) const
    {
        Q_UNUSED(userTables)
        return true;
    }
};

// A Jet codebook converts once into "<name>-vantry.trvx" beside it; later
// opens of the Jet file open that copy. The Jet file is never written.
class CodebookConversion {
public:
    static QString copyPathFor(const QString& jetPath);

    // The SQLite file to open for `jetPath`. Throws JetError (kind Cancelled
    // when the user chose to open nothing, NotCodebook when the asker refuses
    // its tables: then nothing is written beside it); a failed conversion
    // leaves an existing copy as it was.
    static QString resolve(const QString& jetPath, CodebookAsker& asker, ProgressSink& progress);
    static QString resolve(const QString& jetPath, CodebookAsker& asker);
};

} // namespace vty::jet
