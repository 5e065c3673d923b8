/*
 * Runs the reading of a Jet file in a helper process and turns its standard output into a result
 * or a JetError. Both entry points only build the argument list; runReader finds and starts the
 * helper, then polls it, feeding each piece of output to ReaderMessages and watching for
 * cancellation and silence. Leaving that loop by an exception destroys the ReaderProcess, which
 * kills the helper. The report or the table list is taken from the messages only after the helper
 * has finished properly.
 */
#include "childconversion.h"

#include "readermessages.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace vty::jet {
namespace {

// The longest wait of one pass, and so roughly the delay before a cancel or a stall is noticed
// while the helper is silent.
constexpr int kPollMilliseconds = 50;
const QString kProgramName = QStringLiteral("vty-jetreader");

// Stops the helper for good when the reading ends early.
class ReaderProcess {
public:
    ReaderProcess() = default;
    ~ReaderProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            // The wait after the kill has no time limit, so the helper is gone before the QProcess
            // is destroyed.
            m_process.kill();
            m_process.waitForFinished(-1);
        }
    }
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;
    QProcess* operator->() { return &m_process; }

private:
    QProcess m_process;
};

QString applicationFolder()
{
    // Qt knows the program's folder only once an application object exists; without one, the
    // system's link to the running executable gives it.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// Runs the helper with `arguments` and passes its messages on until it ends;
// throws JetError of kind Cancelled as soon as the sink asks to stop, and of
// kind Corrupt when the helper stays silent longer than `stallLimit` or ends
// without finishing.
ReaderMessages runReader(const QStringList& arguments, const QString& jetPath, std::chrono::milliseconds stallLimit,
                         ProgressSink& sink)
{
    const QString program = jetReaderProgram();
    if (program.isEmpty())
        throw JetError(JetErrorKind::Unreadable, jetPath,
                       QStringLiteral("cannot start the conversion: the helper program %1 is missing").arg(kProgramName));
    ReaderProcess process;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardErrorFile(QProcess::nullDevice());
    // With the null device as input, a read in the helper meets the end at once instead of
    // waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(QIODevice::ReadOnly);
    if (!process->waitForStarted(-1))
        throw JetError(JetErrorKind::Unreadable, jetPath, QStringLiteral("cannot start the conversion"));

    ReaderMessages messages;
    QElapsedTimer sinceLastMessage;
    sinceLastMessage.start();
    const auto cancelledError = [&] {
        return JetError(JetErrorKind::Cancelled, jetPath, QStringLiteral("the conversion was cancelled"));
    };
    for (;;) {
        if (sink.cancelled())
            throw cancelledError();
        // The clock restarts with any output, so this limits one silence and not the whole
        // conversion: with a limit of 60 seconds, an hour of work passes if no gap exceeds a
        // minute.
        if (std::chrono::milliseconds(sinceLastMessage.elapsed()) > stallLimit)
            throw JetError(JetErrorKind::Corrupt, jetPath,
                           QStringLiteral("reading the file does not come to an end; the file is damaged"));
        // The state is taken before the output is read. Output that arrives just before the helper
        // ends is then still collected, as the loop stops only after a pass that began with the
        // helper ended and read nothing.
        const bool running = process->state() != QProcess::NotRunning;
        if (running)
            process->waitForReadyRead(kPollMilliseconds);
        const QByteArray got = process->readAllStandardOutput();
        if (!got.isEmpty()) {
            sinceLastMessage.restart();
            if (!messages.take(got, sink))
                throw cancelledError();
        }
        if (!running && got.isEmpty())
            break;
    }
    // An error the helper reported itself has its own kind and text, so it goes before the general
    // check of the exit.
    if (messages.failed)
        throw JetError(messages.errorKind, jetPath, messages.errorText);
    if (!messages.finished || process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
        throw JetError(JetErrorKind::Corrupt, jetPath, QStringLiteral("reading the file broke off; the file is damaged"));
    return messages;
}

} // namespace

QString jetReaderProgram()
{
    const QString here = applicationFolder();
    QStringList candidates{here + QLatin1Char('/') + kProgramName,
                           here + QStringLiteral("/../libexec/vantry/") + kProgramName};
    // A program or test anywhere in a build tree: the helper lies in the
    // tree's platform/jet folder.
    QDir up(here);
    // Tries the program's own folder and up to five above it, without the root: from
    // /b/platform/folders/tests the fourth step finds /b/platform/jet.
    for (int level = 0; level < 6 && !up.isRoot(); ++level, up.cdUp())
        candidates << up.filePath(QStringLiteral("platform/jet/") + kProgramName);
    candidates << QStringLiteral(VTY_JETREADER_INSTALL_DIR "/") + kProgramName
               << QStringLiteral(VTY_JETREADER_BUILD_DIR "/") + kProgramName;
    // The first match wins, so a helper near the running program goes before the configured
    // folders.
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return {};
}

ConversionReport convertInChildProcess(const QString& jetPath, const QString& tempPath,
                                        std::chrono::milliseconds stallLimit, ProgressSink& sink)
{
    return runReader({jetPath, tempPath}, jetPath, stallLimit, sink).report;
}

QStringList userTablesInChildProcess(const QString& jetPath, std::chrono::milliseconds stallLimit, ProgressSink& sink)
{
    return runReader({QStringLiteral("--tables"), jetPath}, jetPath, stallLimit, sink).tables;
}

} // namespace vty::jet
