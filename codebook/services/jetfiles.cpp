#include "jetfiles.h"

#include "codebookconversion.h"
#include "dao.h"
#include "jeterror.h"
#include "messagebox.h"
#include "smalldialogs.h"
#include "surveycache.h"
#include "texttable.h"
#include "waitcursor.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace vty::services {

namespace {

class AskUser final : public vty::jet::CodebookAsker {
public:
    vty::jet::NewerJetChoice jetFileIsNewer(const QString& jetPath, const QString& copyPath) override
    {
        vty::ui::MousePointer::setDefault();
        const QString text = GetText(QStringLiteral("Die Jet-Datei %1 ist neuer als ihre Kopie %2.\n\nSoll die Kopie "
                                                    "neu aus der Jet-Datei erstellt werden? Mit Nein wird die "
                                                    "vorhandene Kopie geöffnet."))
                                 .arg(jetPath, copyPath);
        switch (vty::ui::msgBox(text, vty::ui::vbYesNoCancel | vty::ui::vbQuestion)) {
        case vty::ui::vbYes: return vty::jet::NewerJetChoice::ConvertAgain;
        case vty::ui::vbNo: return vty::jet::NewerJetChoice::OpenCopy;
        default: return vty::jet::NewerJetChoice::Cancel;
        }
    }
    void copyOpened(const QString& jetPath, const QString& copyPath, bool justConverted) override
    {
        const QString text = justConverted
            ? GetText(QStringLiteral("Die Jet-Datei %1 wurde übernommen. Geöffnet ist ihre Kopie %2; die Jet-Datei "
                                     "selbst bleibt unverändert."))
            : GetText(QStringLiteral("Geöffnet ist die Kopie %2 der Jet-Datei %1."));
        vty::ui::msgBox(text.arg(jetPath, copyPath), vty::ui::vbInformation);
    }
};

// Shows the conversion in the progress window.
class ProgressWindow final : public vty::jet::ProgressSink {
public:
    explicit ProgressWindow(const QString& path)
    {
        frmProcess& window = processWindow();
        window.lblStatus()->setText(GetText(QStringLiteral("Die Jet-Datei wird übernommen:")) + QLatin1Char(' ') + path);
        window.pgbProgress()->setRange(0, 0);
        window.show();
        QApplication::processEvents();
    }
    ~ProgressWindow() override { unloadProcessWindow(); }
    void progress(const vty::jet::ConversionProgress& state) override
    {
        QProgressBar* bar = processWindow().pgbProgress();
        if (state.tablesTotal > 0) {
            bar->setRange(0, state.tablesTotal);
            bar->setValue(state.tablesDone);
        }
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    bool cancelled() const override { return false; }
};

[[noreturn]] void raiseJetError(const vty::jet::JetError& error)
{
    using vty::jet::JetErrorKind;
    const int number = error.kind() == JetErrorKind::Unreadable ? vty::dao::err::FileNotFound
        : error.kind() == JetErrorKind::NotJet || error.kind() == JetErrorKind::UnknownVersion
        ? vty::dao::err::UnrecognizedFormat
        : vty::dao::err::CorruptFile;
    vty::dao::raise(number, error.message(), vty::dao::source::Workspace);
}

QString resolveForeignFile(const QString& path, vty::dao::FileFormat, vty::dao::ForeignFileUse use)
{
    try {
        if (use == vty::dao::ForeignFileUse::LinkedData)
            return vty::jet::SurveyCache().resolve(path);
        AskUser asker;
        ProgressWindow progress(path);
        return vty::jet::CodebookConversion::resolve(path, asker, progress);
    } catch (const vty::jet::JetError& error) {
        if (error.kind() == vty::jet::JetErrorKind::Cancelled)
            return {};
        raiseJetError(error);
    }
}

} // namespace

void installJetFileHandler() { vty::dao::DBEngine::instance().setForeignFileHandler(resolveForeignFile); }

} // namespace vty::services
