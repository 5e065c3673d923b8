/*
 * Gathers free functions that keep no state between calls and mostly wrap one Qt service each. The
 * paper functions share one numbering, in which the fallback 9 is the entry "A4" of the name
 * table. The picture functions report a bad argument by throwing RuntimeError, while the others
 * answer it with an empty or default result.
 */
#include "helpers.h"

#include "regularfile.h"
#include "runtimeerror.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinterInfo>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace vty::services {

QString GetDefaultPrinterName() { return QPrinterInfo::defaultPrinterName().toUpper(); }

int CurrentPrinterPaperSize()
{
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    // A null printer has no page size to ask for, and windowsId() gives 0 for a size without a
    // number; both end at 9 below.
    const int number = printer.isNull() ? 0 : printer.defaultPageSize().windowsId();
    return number > 0 ? number : 9;
}

QString PaperSizeName(int paperNumber)
{
    static const char* const names[] = {
        "(Default Paper Size)", "Letter", "LetterSmall", "Tabloid", "Ledger", "Legal", "Statement", "Executive",
        "A3", "A4", "A4Small", "A5", "B4", "B5", "Folio", "Quarto", "10x14", "11x17", "Note", "Env9", "Env10",
        "Env11", "Env12", "Env14", "CSheet", "DSheet", "ESheet", "EnvDL", "EnvC3", "EnvC4", "EnvC5", "EnvC6",
        "EnvC65", "EnvB4", "EnvB5", "EnvB6", "EnvItaly", "EnvMonarch", "EnvPersonal", "FanfoldUS",
        "FanfoldStdGerman", "FanfoldLglGerman"};
    // 41 is the last index of the table, so a new name must raise this limit too.
    if (paperNumber < 0 || paperNumber > 41)
        return {};
    return QLatin1String(names[paperNumber]);
}

void SwapStrings(QString& a, QString& b) { a.swap(b); }

void SortStrings(QStringList& texts, qsizetype lower, qsizetype upper)
{
    if (texts.isEmpty())
        return;
    const qsizetype first = lower == 0 ? 0 : lower;
    // An upper index of 0 cannot mean the first element alone: with four texts, 1 and 0 sort
    // elements 1 to 3. A range outside the list leaves it as it is.
    const qsizetype last = upper == 0 ? texts.size() - 1 : upper;
    if (first < 0 || last >= texts.size() || first >= last)
        return;
    // Stable, so texts that differ only in case keep their order.
    std::stable_sort(texts.begin() + first, texts.begin() + last + 1,
                     [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
}

QPixmap CaptureWindowPicture(QWidget* window, bool clientArea, int left, int top, int width, int height)
{
    if (!window)
        throw vty::ui::RuntimeError(vty::ui::err::ObjectNotSet);
    if (clientArea)
        return window->grab(QRect(left, top, width, height));
    const QRect frame = window->frameGeometry();
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QPixmap grabbed = screen->grabWindow(0, frame.x() + left, frame.y() + top, width, height);
        if (!grabbed.isNull())
            return grabbed;
    }
    // Without a screen to read from, the frame is left out of the picture.
    const QPoint offset = window->geometry().topLeft() - frame.topLeft();
    // grab() counts from the client area, hence the shift: with a frame at 100,100 and the client
    // area at 108,131, the point 10,40 becomes 2,9.
    return window->grab(QRect(left - offset.x(), top - offset.y(), width, height));
}

std::optional<QByteArray> ReadWholeFile(const QString& fileName)
{
    // The user may name any file, also one the program holds open as a
    // database: it is read without a descriptor of its own being closed.
    return vty::files::readRegularFile(fileName);
}

void ShowPictureBytes(QWidget* target, const QByteArray& bytes)
{
    QPixmap picture;
    // Decoded before the target is looked at, so bad bytes leave the old picture standing. A null
    // target fails both casts and ends in NoSuchMember.
    if (!picture.loadFromData(bytes))
        throw vty::ui::RuntimeError(481, QStringLiteral("Invalid picture"));
    if (auto* label = qobject_cast<QLabel*>(target))
        label->setPixmap(picture);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setIcon(QIcon(picture));
    else
        throw vty::ui::RuntimeError(vty::ui::err::NoSuchMember);
}

qreal TextWidthPixels(const QWidget* window, const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QFont font = window ? window->font() : QFont();
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace vty::services
