// vty-jetreader: reads a Jet file through libmdb in a process of its own, so
// that a damaged or crafted file that sends libmdb into a crash or an endless
// loop cannot take the program with it. The program starts it with QProcess
// (childconversion.cpp) and reads its report from standard output, one line
// per message, fields separated by blanks, texts percent-encoded:
//   P <tables done> <tables total> <rows done> <rows total>   progress
//   Q|R|X|L <text>   a query carried over / made again by the program /
//                    dropped ("name: reason") / a link dropped
//   T <name>         a user table (--tables)
//   C <tables> <links> <rows>   the counts of a finished conversion
//   K                the end of a successful run
//   E <kind> <text>  a failure (JetErrorKind, detail)
//
//   vty-jetreader <jet file> <new SQLite file>   converts
//   vty-jetreader --tables <jet file>            lists the user tables
#include "conversionjob.h"
#include "jeterror.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using vty::jet::ConversionJob;
using vty::jet::ConversionProgress;
using vty::jet::ConversionReport;
using vty::jet::JetError;
using vty::jet::JetErrorKind;

class Channel {
public:
    explicit Channel(int fd) : m_fd(fd) {}

    void send(const QByteArray& line) const
    {
        const QByteArray data = line + '\n';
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

    void sendError(JetErrorKind kind, const QString& detail) const
    {
        send(QByteArray("E ") + QByteArray::number(static_cast<int>(kind)) + ' ' + text(detail));
    }

private:
    int m_fd;
};

// The report goes to a copy of standard output; libmdb's own messages about
// damage (it prints and dumps pages by itself) go nowhere.
int reportChannel()
{
    std::fflush(stdout);
    const int report = ::dup(STDOUT_FILENO);
    const int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::close(devNull);
    }
    return report;
}

void convert(const Channel& channel, const QString& jetPath, const QString& sqlitePath)
{
    ConversionJob job;
    const ConversionReport report = job.run(jetPath, sqlitePath, [&](const ConversionProgress& state) {
        channel.send(QByteArray("P ") + QByteArray::number(state.tablesDone) + ' ' + QByteArray::number(state.tablesTotal)
                     + ' ' + QByteArray::number(static_cast<qlonglong>(state.rowsDone)) + ' '
                     + QByteArray::number(static_cast<qlonglong>(state.rowsTotal)));
    });
    channel.sendList('Q', report.queries);
    channel.sendList('R', report.recreatedQueries);
    channel.sendList('X', report.droppedQueries);
    channel.sendList('L', report.droppedLinks);
    channel.send(QByteArray("C ") + QByteArray::number(report.tables) + ' ' + QByteArray::number(report.links) + ' '
                 + QByteArray::number(static_cast<qlonglong>(report.rows)));
}

} // namespace

int main(int argc, char** argv)
{
    // A file-size limit makes writes fail (reported as such) instead of
    // ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const Channel channel(reportChannel());
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QFile::decodeName(argv[i]);
        return list;
    }();
    try {
        if (args.size() == 2 && args[0] == QLatin1String("--tables")) {
            channel.sendList('T', ConversionJob::userTables(args[1]));
        } else if (args.size() == 2) {
            convert(channel, args[0], args[1]);
        } else {
            channel.sendError(JetErrorKind::Unreadable, QStringLiteral("usage: vty-jetreader <jet file> <new SQLite file> | --tables <jet file>"));
            return 2;
        }
        channel.send("K");
        return 0;
    } catch (const JetError& error) {
        channel.sendError(error.kind(), error.detail());
    } catch (const std::exception& error) {
        channel.sendError(JetErrorKind::Corrupt, QString::fromUtf8(error.what()));
    } catch (...) {
        channel.sendError(JetErrorKind::Corrupt, QStringLiteral("reading the file broke off"));
    }
    return 1;
}
