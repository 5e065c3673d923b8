#pragma once
// PDF files read back as a reader reads them, with poppler-utils (pdfinfo,
// pdftotext): the pages, their text, and every word with its place.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace vty::test {

// What a program prints on standard output. A program that fails, or does
// not end within a minute, fails the test (and gives the empty text).
QString programOutput(const QString& program, const QStringList& arguments);

// The number of pages of a PDF file (pdfinfo); 0 when it cannot be read.
int pdfPageCount(const QString& pdf);

// The text of one page (1-based), laid out as it stands (pdftotext -layout).
QString pdfPageText(const QString& pdf, int page);

struct PdfWord {
    QString text;
    QRectF box; // points from the page's top left corner
};

// The words of the pages of a PDF file with their places, page by page
// (one run of pdftotext -bbox); with ‹first› and ‹last› (1-based) those
// pages alone.
QList<QList<PdfWord>> pdfWords(const QString& pdf, int first = 0, int last = 0);

} // namespace vty::test
