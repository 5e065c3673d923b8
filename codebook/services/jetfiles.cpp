/*
 * Connects the database engine to the Jet conversion. The engine calls resolveForeignFile() with a
 * path and gets back the path of the file to open instead: a cached copy for linked data, a
 * converted codebook otherwise. Questions to the user go through AskUser, progress through a sink
 * made for each call. A JetError does not leave this layer: it is turned into an engine error with
 * a number, a text and a source name. installJetFileHandler() must run before the first such open.
 */
#include "jetfiles.h"

#include "codebookconversion.h"
#include "codebookfile.h"
#include "codebooksession.h"
#include "dao.h"
#include "jeterror.h"
#include "messagebox.h"
#include "progresssink.h"
#include "surveycache.h"
#include "texttable.h"
#include "waitcursor.h"

#include <QFileInfo>
#include <QLocale>

namespace vty::services {

namespace {

using vty::jet::JetError;
using vty::jet::JetErrorKind;

class AskUser final : public vty::jet::CodebookAsker {
public:
    vty::jet::NewerJetChoice jetFileIsNewer(const QString& jetPath, const QString& copyPath) override
    {
        // An open may have set a wait pointer, which would be wrong over a question.
        vty::ui::MousePointer::setDefault();
        const QString text = GetText(QStringLiteral("Die Jet-Datei %1 ist neuer als ihre Kopie %2.\n\nSoll die Kopie "
                                                    "neu aus der Jet-Datei erstellt werden? Mit Nein wird die "
                                                    "vorhandene Kopie geöffnet."))
                                 .arg(jetPath, copyPath);
        switch (vty::ui::msgBox(text, vty::ui::vbYesNoCancel | vty::ui::vbQuestion)) {
        case vty::ui::vbYes: return vty::jet::NewerJetChoice::ConvertAgain;
        case vty::ui::vbNo: return vty::jet::NewerJetChoice::OpenCopy;
        // Closing the box without an answer counts as Cancel, so nothing is converted or opened by
        // accident.
        default: return vty::jet::NewerJetChoice::Cancel;
        }
    }
    void copyOpened(const QString& jetPath, const QString& copyPath, bool justConverted) override
    {
        const QString text = justConverted
            ? GetText(QStringLiteral("Die Jet-Datei %1 wurde übernommen. Geöffnet ist ihre Kopie %2; die Jet-Datei "
                                     "selbst bleibt unverändert."))
            : GetText(QStringLiteral("Geöffnet ist die Kopie %2 der Jet-Datei %1."));
        // Both paths go in with one arg() call, which lets %2 stand before %1 and leaves a "%1"
        // inside a path alone.
        vty::ui::msgBox(text.arg(jetPath, copyPath), vty::ui::vbInformation);
    }
    bool isCodebook(const QStringList& userTables) const override { return vty::codebookdb::isCodebookTableList(userTables); }
};

// Folds the kinds into the few numbers the engine knows. Truncated, encrypted, password-protected
// and corrupt files share CorruptFile; only the text from jetFailureText() tells them apart.
// Cancelled and NotCodebook do not get here, as resolveForeignFile() raises them itself.
int errorNumberFor(JetErrorKind kind)
{
    switch (kind) {
    case JetErrorKind::Unreadable: return vty::dao::err::FileNotFound;
    case JetErrorKind::NotJet:
    case JetErrorKind::UnknownVersion: return vty::dao::err::UnrecognizedFormat;
    case JetErrorKind::WriteFailed: return vty::dao::err::DiskError;
    default: return vty::dao::err::CorruptFile;
    }
}

// The one place that holds the factory, created on first use. It returns a reference so that
// installJetFileHandler() can assign to it.
JetProgressFactory& progressFactory()
{
    static JetProgressFactory factory;
    return factory;
}

std::unique_ptr<vty::jet::ProgressSink> makeProgress(const QString& jetPath)
{
    // An empty factory means no display. A factory that is set must return an object, since the
    // caller dereferences the result untested.
    if (progressFactory())
        return progressFactory()(jetPath);
    return std::make_unique<vty::jet::SilentProgress>();
}

QString resolveForeignFile(const QString& path, vty::dao::FileFormat, vty::dao::ForeignFileUse use)
{
    const char* sourceName =
        use == vty::dao::ForeignFileUse::LinkedData ? vty::dao::source::TableDef : vty::dao::source::Workspace;
    try {
        // Lives inside the try block, so it is destroyed before a handler below runs: a progress
        // window is gone by the time a message box comes up.
        const std::unique_ptr<vty::jet::ProgressSink> progress = makeProgress(path);
        // Linked data is resolved without an asker, so no question or notice interrupts it here.
        if (use == vty::dao::ForeignFileUse::LinkedData)
            return vty::jet::SurveyCache().resolve(path, *progress);
        AskUser asker;
        return vty::jet::CodebookConversion::resolve(path, asker, *progress);
    } catch (const JetError& error) {
        // This kind is told here and then raised with the number of a cancel, which keeps the
        // caller from showing a second box.
        if (error.kind() == JetErrorKind::NotCodebook) {
            // Told once, then the open ends as if no file had been chosen.
            vty::ui::MousePointer::setDefault();
            vty::ui::msgBox(vty::codebookdb::notACodebookText(path, session().language()), vty::ui::vbExclamation);
            vty::dao::raise(kConversionCancelled, vty::codebookdb::notACodebookText(path, session().language()), sourceName);
        }
        if (error.kind() == JetErrorKind::Cancelled)
            vty::dao::raise(kConversionCancelled, GetText(QStringLiteral("Vorgang vom Benutzer abgebrochen.")),
                            sourceName);
        // Last way out of the function: raise() has to throw, as no path is returned after it.
        vty::dao::raise(errorNumberFor(error.kind()), jetFailureText(error, path), sourceName);
    }
}

QString thousands(std::int64_t number) { return QLocale().toString(static_cast<qlonglong>(number)); }

} // namespace

JetProgressDisplay describeJetProgress(const QString& jetPath, int tablesDone, int tablesTotal,
                                       std::int64_t rowsDone, std::int64_t rowsTotal)
{
    JetProgressDisplay display;
    // A negative total is unknown and drops the "von" part; a total of 0 is known and is shown.
    QString count = tablesTotal >= 0
        ? GetText(QStringLiteral("Tabelle %1 von %2")).arg(thousands(tablesDone), thousands(tablesTotal))
        : GetText(QStringLiteral("Tabelle %1")).arg(thousands(tablesDone));
    count += QStringLiteral(", ");
    count += rowsTotal >= 0
        ? GetText(QStringLiteral("%1 von %2 Zeilen")).arg(thousands(rowsDone), thousands(rowsTotal))
        : GetText(QStringLiteral("%1 Zeilen")).arg(thousands(rowsDone));
    // The file name is joined on, not passed through arg(), so a percent sign in it stays as it
    // is.
    display.text = GetText(QStringLiteral("Die Jet-Datei wird übernommen:")) + QLatin1Char(' ')
        + QFileInfo(jetPath).fileName() + QStringLiteral(" (") + count + QLatin1Char(')');
    if (rowsTotal > 0) {
        constexpr int kSteps = 1000; // rows may pass the range of the bar
        display.maximum = kSteps;
        // Rows are scaled to thousandths in 64 bits and capped: 250 of 2000 rows give 125, and
        // 2100 of 2000 give 1000. With no row total, 3 of 12 tables give value 3 of 12. With
        // neither, 0 and 0 remain.
        display.value = static_cast<int>(std::min<std::int64_t>(rowsDone, rowsTotal) * kSteps / rowsTotal);
    } else if (tablesTotal > 0) {
        display.maximum = tablesTotal;
        display.value = std::min(tablesDone, tablesTotal);
    }
    return display;
}

QString jetFailureText(const JetError& error, const QString& jetPath)
{
    QString text;
    // The cases that break leave a text with %1 for the shared arg() at the end. Those that return
    // need a second file name or have a finished text.
    switch (error.kind()) {
    case JetErrorKind::Unreadable:
        text = GetText(QStringLiteral("Die Datei %1 kann nicht gelesen werden."));
        break;
    case JetErrorKind::NotJet:
        text = GetText(QStringLiteral("Die Datei %1 ist keine Jet-Datenbank."));
        break;
    case JetErrorKind::UnknownVersion:
        text = GetText(QStringLiteral("Die Jet-Datei %1 hat eine unbekannte Formatversion und kann nicht übernommen "
                                      "werden."));
        break;
    case JetErrorKind::Truncated:
        text = GetText(QStringLiteral("Die Jet-Datei %1 ist unvollständig (abgeschnitten) und kann nicht übernommen "
                                      "werden."));
        break;
    case JetErrorKind::Encrypted:
        text = GetText(QStringLiteral("Die Jet-Datei %1 ist verschlüsselt und kann nicht übernommen werden."));
        break;
    case JetErrorKind::Password:
        text = GetText(QStringLiteral("Die Jet-Datei %1 ist durch ein Kennwort geschützt und kann nicht übernommen "
                                      "werden."));
        break;
    case JetErrorKind::WriteFailed:
        return GetText(QStringLiteral("Die Jet-Datei %1 kann nicht übernommen werden: %2 kann nicht geschrieben "
                                      "werden."))
            .arg(jetPath, error.file());
    case JetErrorKind::Cancelled:
        return GetText(QStringLiteral("Vorgang vom Benutzer abgebrochen."));
    case JetErrorKind::NotCodebook:
        return vty::codebookdb::notACodebookText(jetPath, session().language());
    case JetErrorKind::Corrupt:
        text = GetText(QStringLiteral("Die Jet-Datei %1 ist beschädigt und kann nicht übernommen werden."));
        break;
    }
    return text.arg(jetPath);
}

void installJetFileHandler(JetProgressFactory progress)
{
    // Stored before the handler is set, so the first call already finds it. The handler reads the
    // factory anew each time, so a later one serves the next conversion.
    progressFactory() = std::move(progress);
    vty::dao::DBEngine::instance().setForeignFileHandler(resolveForeignFile);
}

} // namespace vty::services
