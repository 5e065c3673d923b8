#include "childconversion.h"

#include "conversionjob.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vty::jet {
namespace {

constexpr int kPollMilliseconds = 50;

// The child reports through a pipe, one line per message, fields separated
// by blanks, texts percent-encoded.
class ChildChannel {
public:
    explicit ChildChannel(int fd) : m_fd(fd) {}

    void send(const QByteArray& line) const
    {
        QByteArray data = line + '\n';
        const char* p = data.constData();
        qsizetype left = data.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, p, static_cast<size_t>(left));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            p += written;
            left -= written;
        }
    }

    static QByteArray text(const QString& value) { return value.toUtf8().toPercentEncoding(); }

    void sendList(char tag, const QStringList& values) const
    {
        for (const QString& value : values)
            send(QByteArray(1, tag) + ' ' + text(value));
    }

private:
    int m_fd;
};

[[noreturn]] void runChild(int fd, const QString& jetPath, const QString& tempPath)
{
    // libmdb prints about damage (and dumps pages) on its own; the parent
    // reports the damage properly.
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
    }
    ChildChannel channel(fd);
    int status = 0;
    try {
        ConversionJob job;
        const ConversionReport report
            = job.run(jetPath, tempPath, [&](const ConversionProgress& state) {
                  channel.send(QByteArray("P ") + QByteArray::number(state.tablesDone) + ' '
                               + QByteArray::number(state.tablesTotal) + ' '
                               + QByteArray::number(static_cast<qlonglong>(state.rowsDone)) + ' '
                               + QByteArray::number(static_cast<qlonglong>(state.rowsTotal)));
              });
        channel.sendList('Q', report.queries);
        channel.sendList('R', report.recreatedQueries);
        channel.sendList('X', report.droppedQueries);
        channel.sendList('L', report.droppedLinks);
        channel.send(QByteArray("C ") + QByteArray::number(report.tables) + ' '
                     + QByteArray::number(report.links) + ' '
                     + QByteArray::number(static_cast<qlonglong>(report.rows)));
        channel.send("K");
    } catch (const JetError& error) {
        channel.send(QByteArray("E ") + QByteArray::number(static_cast<int>(error.kind())) + ' '
                     + ChildChannel::text(error.detail()));
        status = 1;
    } catch (const std::exception& error) {
        channel.send(QByteArray("E ") + QByteArray::number(static_cast<int>(JetErrorKind::Corrupt))
                     + ' ' + ChildChannel::text(QString::fromUtf8(error.what())));
        status = 1;
    } catch (...) {
        status = 1;
    }
    ::close(fd);
    ::_exit(status);
}

// Collects the child's messages into a report, a progress state or an error.
class ChildMessages {
public:
    void parse(const QByteArray& line, ProgressSink& sink)
    {
        const QList<QByteArray> words = line.split(' ');
        const QByteArray tag = words.value(0);
        auto textAt = [&](int i) { return QString::fromUtf8(QByteArray::fromPercentEncoding(words.value(i))); };
        if (tag == "P" && words.size() == 5) {
            ConversionProgress state;
            state.tablesDone = words[1].toInt();
            state.tablesTotal = words[2].toInt();
            state.rowsDone = words[3].toLongLong();
            state.rowsTotal = words[4].toLongLong();
            sink.progress(state);
        } else if (tag == "Q") {
            report.queries << textAt(1);
        } else if (tag == "R") {
            report.recreatedQueries << textAt(1);
        } else if (tag == "X") {
            report.droppedQueries << textAt(1);
        } else if (tag == "L") {
            report.droppedLinks << textAt(1);
        } else if (tag == "C" && words.size() == 4) {
            report.tables = words[1].toInt();
            report.links = words[2].toInt();
            report.rows = words[3].toLongLong();
        } else if (tag == "K") {
            finished = true;
        } else if (tag == "E") {
            failed = true;
            errorKind = static_cast<JetErrorKind>(words.value(1).toInt());
            errorText = textAt(2);
        }
    }

    ConversionReport report;
    bool finished = false;
    bool failed = false;
    JetErrorKind errorKind = JetErrorKind::Corrupt;
    QString errorText;
};

void killChild(pid_t child)
{
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Passes the child's messages on until it closes the pipe; throws JetError
// of kind Cancelled as soon as the sink asks to stop, and of kind Corrupt
// when the child stays silent for longer than `stallLimit`.
void readChild(int fd, const QString& jetPath, std::chrono::milliseconds stallLimit,
               ChildMessages& messages, ProgressSink& sink)
{
    QByteArray pending;
    QElapsedTimer sinceLastMessage;
    sinceLastMessage.start();
    for (;;) {
        if (sink.cancelled())
            throw JetError(JetErrorKind::Cancelled, jetPath, QStringLiteral("the conversion was cancelled"));
        if (std::chrono::milliseconds(sinceLastMessage.elapsed()) > stallLimit)
            throw JetError(JetErrorKind::Corrupt, jetPath,
                           QStringLiteral("reading the file does not come to an end; the file is damaged"));
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, kPollMilliseconds) <= 0)
            continue;
        sinceLastMessage.restart();
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        pending.append(buffer, got);
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            messages.parse(pending.left(end), sink);
            pending.remove(0, end + 1);
        }
    }
}


} // namespace

ConversionReport convertInChildProcess(const QString& jetPath, const QString& tempPath,
                                        std::chrono::milliseconds stallLimit, ProgressSink& sink)
{
    int fds[2];
    if (::pipe(fds) != 0)
        throw JetError(JetErrorKind::Unreadable, jetPath, QStringLiteral("cannot start the conversion"));
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw JetError(JetErrorKind::Unreadable, jetPath, QStringLiteral("cannot start the conversion"));
    }
    if (child == 0) {
        ::close(fds[0]);
        runChild(fds[1], jetPath, tempPath);
    }
    ::close(fds[1]);

    ChildMessages messages;
    try {
        readChild(fds[0], jetPath, stallLimit, messages, sink);
    } catch (...) {
        ::close(fds[0]);
        killChild(child);
        throw;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (messages.failed)
        throw JetError(messages.errorKind, jetPath, messages.errorText);
    if (!messages.finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw JetError(JetErrorKind::Corrupt, jetPath,
                       QStringLiteral("reading the file broke off; the file is damaged"));
    return messages.report;
}

} // namespace vty::jet
