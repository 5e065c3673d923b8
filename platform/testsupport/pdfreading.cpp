/*
 * Runs the poppler tools as child processes and parses what they print. programOutput() is the one
 * way to them: it waits through finishes(), turns a crash or a nonzero exit code into a test
 * failure and gives back the decoded standard output. The page count and the words are picked out
 * of that text by regular expressions, so after a failed run they are 0 and an empty list.
 */
#include "pdfreading.h"

#include "hangguard.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vty::test {

QString programOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!finishes(process))
        return {};
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString()
                      << " (poppler-utils installed?)";
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPageCount(const QString& pdf)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(programOutput(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString pdfPageText(const QString& pdf, int page)
{
    // The same number as first and last page limits the run to one page; the closing "-" sends the
    // text to standard output.
    const QString n = QString::number(page);
    return programOutput(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, pdf, QStringLiteral("-")});
}

QList<QList<PdfWord>> pdfWords(const QString& pdf, int first, int last)
{
    QStringList arguments{QStringLiteral("-bbox")};
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    const QString html = programOutput(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
    // One pattern matches both page starts and words, so the matches come in document order and
    // each word goes to the page opened last.
    static const QRegularExpression item(QStringLiteral(
        "<page [^>]*>|<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    QList<QList<PdfWord>> pages;
    for (auto it = item.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.push_back({});
            continue;
        }
        if (pages.isEmpty())
            continue;
        QString text = m.captured(5);
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        // "&amp;" must come last: "&amp;lt;" then ends as "&lt;", whereas decoding it first would
        // carry on to "<".
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        pages.back().push_back({text, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return pages;
}

} // namespace vty::test
