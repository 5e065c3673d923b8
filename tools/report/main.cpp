// vty-report: writes a codebook report to a PDF file without a window (see
// src/reportrun.h). Exit code 0 when the report was written, 1 when no file
// was written, 2 for wrong arguments.
#include "commandline.h"
#include "heldfiles.h"
#include "messagelanguage.h"
#include "reportrun.h"

#include <QGuiApplication>
#include <QIODevice>
#include <QTextStream>
#include <csignal>
#include <new>
#include <cstdio>

namespace {

// Standard error, a line at a time, with every path through a link of the
// run written as the user gave it (withGivenNames): a file is named as the
// user named it, never by its link of the run.
class ErrorsWithGivenNames final : public QIODevice {
public:
    ErrorsWithGivenNames() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    ~ErrorsWithGivenNames() override { writeLines(m_pending.size()); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_pending.append(data, size);
        writeLines(m_pending.lastIndexOf('\n') + 1);
        return size;
    }

private:
    void writeLines(qsizetype end)
    {
        if (end <= 0)
            return;
        const QByteArray text = vty::files::withGivenNames(QString::fromUtf8(m_pending.left(end)));
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
        std::fflush(stderr);
        m_pending.remove(0, end);
    }
    QByteArray m_pending;
};

} // namespace

int main(int argc, char** argv)
{
    // A file-size limit makes writes fail (reported as such) instead of
    // ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Pages are drawn with fonts, which needs a font database, and the tool
    // runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vty-report"));
    ErrorsWithGivenNames standardError;
    QTextStream errors(&standardError);

    auto parsed = vty::reporttool::parseArguments(vty::files::commandLineArguments(argc, argv, {QStringLiteral("--out")}));
    if (const QString* problem = std::get_if<QString>(&parsed)) {
        errors << "vty-report: " << *problem << '\n' << vty::reporttool::kUsage << '\n';
        return 2;
    }
    auto& run = std::get<vty::reporttool::ReportRun>(parsed);
    if (run.helpAsked) {
        QTextStream(stdout) << vty::reporttool::kUsage << '\n' << vty::reporttool::kOptionHelp << '\n';
        return 0;
    }
    // The database layer's and the run-time errors' descriptions speak the
    // report's language.
    vty::ui::setMessageLanguage(
        [language = vty::ui::fromDialogCode(run.parameters.dialogLanguage)] { return language; });
    // Memory that runs out wherever the run is (reading the codebook, a
    // step that does not say it itself) is said as every step says it.
    try {
        // The codebook is read from here on: no write of the run replaces it.
        const vty::files::FileHold codebook(run.parameters.databaseFile);
        if (const std::optional<QString> problem = vty::reporttool::outputProblem(run)) {
            errors << "vty-report: " << *problem << '\n';
            return 1;
        }
        if (const std::optional<vty::reporttool::RunProblem> problem = vty::reporttool::completeFromCodebook(run)) {
            errors << "vty-report: " << problem->text << '\n';
            if (!problem->usage)
                return 1;
            errors << vty::reporttool::kUsage << '\n';
            return 2;
        }
        return vty::reporttool::writeReport(run, errors);
    } catch (const std::bad_alloc&) {
        run.parameters.tableRawString.clear(); // room to say it
        errors << "vty-report: " << vty::reporttool::notEnoughMemoryText(run) << '\n';
        return 1;
    }
}
