#pragma once
// Small helpers of the main program: the default printer, paper-size names,
// sorting texts without regard to case, pictures held as bytes, and text
// widths.
#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace vty::services {

// The default printer's name in upper case; the empty text when there is
// none (no printer has an empty name).
QString GetDefaultPrinterName();
// The paper of the current printer as a printer paper number (9 A4 when
// there is no printer or its paper has no number).
int CurrentPrinterPaperSize();
// The name of a paper size number 0..41; "" for any other number.
QString PaperSizeName(int paperNumber);

// Sorts the elements lower..upper (inclusive) without regard to case; 0 as
// lower index means the first element, 0 as upper index the last.
void SortStrings(QStringList& texts, qsizetype lower = 0, qsizetype upper = 0);
void SwapStrings(QString& a, QString& b);

// The rectangle of a window as a picture: of its client area, or of the
// whole window with its frame measured from its top-left corner.
QPixmap CaptureWindowPicture(QWidget* window, bool clientArea, int left, int top, int width, int height);
// The bytes of a file; nothing (and no file made) when it cannot be read.
std::optional<QByteArray> ReadWholeFile(const QString& fileName);
// Shows picture bytes (JPEG, PNG, BMP ...) in a label or button; decoded in
// memory. Raises run-time error 481 when the bytes are no picture.
void ShowPictureBytes(QWidget* target, const QByteArray& bytes);
// The width of a text in the window's font, in pixels.
qreal TextWidthPixels(const QWidget* window, const QString& text);

} // namespace vty::services
