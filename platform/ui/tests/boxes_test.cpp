// The text of the program's boxes as a user meets it: set in lines of the
// box's width by the box itself (a word wider than a line broken, a file's
// path on one line, a hyphen that begins a word kept with it), every word
// of it shown in every message box and input box within the offscreen
// screen of 1600 x 1000 pixels, whatever its length, and copied exactly as
// it was said.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "boxlines.h"
#include "boxwindows.h"
#include "qtmessageservice.h"
#include "userclick.h"

using namespace vty::ui;
using namespace Qt::Literals::StringLiterals;

namespace {

QString ofLength(const QString& piece, qsizetype length)
{
    return piece.repeated(static_cast<int>(length / piece.size() + 1)).left(length);
}

const QString kWords = u"Einstellungen zu Familie und Geschlechterrollen in der Bevölkerung, "_s;

// A path of 238 characters without a blank, as the open error names it: a
// folder for each year, which Unicode's line breaking does not part from
// the "/" before it.
QString pathWithoutBlanks()
{
    QString path = u"/home/anna/Erhebungen_"_s;
    for (int year = 1980; path.size() < 238 - 14 - 5; ++year)
        path += QString::number(year) + u'/';
    return path + QString(238 - 14 - path.size(), u'0') + u"/Codebook.trvx"_s;
}

// The warning of the delete of a node, after its name.
QString deletePrompt(const QString& name, bool german)
{
    return german ? u"Möchten Sie löschen:\r\n '"_s + name
                        + u"'\r\n(Achtung! Alle Unterkategorien und Variablenzuordnungen werden mitgelöscht!)"_s
                  : u"Do you want to delete:\r\n '"_s + name
                        + u"'\r\n(Attention! All subcategories and variable assignments will be deleted too!)"_s;
}

// The text again from its lines: each line's span, with what lies between
// two lines, which must be nothing or one line end of the text (CR LF, LF
// or CR).
std::string textOfLines(const QString& text, const std::vector<TextSpan>& lines)
{
    QString joined;
    qsizetype at = 0;
    for (const TextSpan& line : lines) {
        const QString between = text.mid(at, line.start - at);
        if (!between.isEmpty() && between != u"\r\n"_s && between != u"\n"_s && between != u"\r"_s)
            return "(lines apart by \"" + between.toStdString() + "\")";
        joined += between + text.mid(line.start, line.length);
        at = line.end();
    }
    return at == text.size() ? joined.toStdString() : "(text left after the last line)";
}

qreal widthWithoutTrailingBlanks(const QString& line, const QFontMetricsF& metrics)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return metrics.horizontalAdvance(line.left(end));
}

// A left-button drag over the lines a box draws, from one point to another.
void drag(QWidget* view, QPoint from, QPoint to)
{
    ASSERT_TRUE(vty::test::reachable(view, from));
    QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &press);
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, view->mapToGlobal(to), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(view, &release);
}

} // namespace

TEST(BoxLines, EveryLineFitsItsWidthAndTheLinesHoldTheWholeText)
{
    const QFontMetricsF metrics(QApplication::font());
    struct Case {
        const char* what;
        QString text;
        qreal width;
    };
    const Case cases[] = {
        {"2,000 characters in words", ofLength(kWords, 2000), 300},
        {"a name with a word of 410 letters", deletePrompt(u"Politik "_s + QString(410, u'x') + u" und mehr"_s, true), 300},
        {"a path of 238 characters without a blank", u"Die Datenbankdatei: \r\n"_s + pathWithoutBlanks() + u"\r\nkann nicht gefunden werden."_s, 300},
        {"one word of 16,000 letters", QString(16000, u'b'), 450},
        {"short lines, an empty one among them", u"Zeile\r\nZeile\n\nZeile\rZeile"_s, 450},
        {"a narrow box", u"Die Datei ist gespeichert."_s, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<TextSpan> lines = boxLines(c.text, metrics, c.width);
        EXPECT_EQ(textOfLines(c.text, lines), c.text.toStdString());
        for (const TextSpan& line : lines) {
            const QString text = c.text.mid(line.start, line.length);
            // One character stands on a line even where it alone is wider.
            if (line.length > 1) {
                EXPECT_LE(widthWithoutTrailingBlanks(text, metrics), c.width) << text.toStdString();
            }
        }
    }
}

// A word wider than a line goes on on the next line: a path after its last
// folder separator that fits, a word of letters after its last letter that
// fits; nothing of it is lost.
TEST(BoxLines, AWordWiderThanALineBreaksAfterItsLastFolderSeparatorThatFits)
{
    const QFontMetricsF metrics(QApplication::font());
    ASSERT_EQ(pathWithoutBlanks().size(), 238);
    // From its first folder of years on: no line may end in it but by
    // breaking it.
    const QString path = pathWithoutBlanks().mid(pathWithoutBlanks().indexOf(u"Erhebungen"_s));
    for (const qreal width : {260.0, 300.0, 450.0}) {
        SCOPED_TRACE(width);
        const std::vector<TextSpan> lines = boxLines(path, metrics, width);
        ASSERT_GT(lines.size(), 1U);
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const QString line = path.mid(lines[i].start, lines[i].length);
            EXPECT_TRUE(line.endsWith(u'/')) << line.toStdString();
            EXPECT_LE(metrics.horizontalAdvance(line), width);
            // The next folder would not have fitted.
            const qsizetype nextSeparator = path.indexOf(u'/', lines[i].end());
            if (nextSeparator >= 0) {
                EXPECT_GT(metrics.horizontalAdvance(path.mid(lines[i].start, nextSeparator + 1 - lines[i].start)), width);
            }
        }
        EXPECT_EQ(textOfLines(path, lines), path.toStdString());
        const QString letters(1000, u'w');
        for (const TextSpan& line : boxLines(letters, metrics, width)) {
            EXPECT_LE(metrics.horizontalAdvance(letters.mid(line.start, line.length)), width);
            if (line.end() < letters.size()) {
                EXPECT_GT(metrics.horizontalAdvance(letters.mid(line.start, line.length + 1)), width);
            }
        }
    }
}

// A file's path kept together stands whole on one line, whatever the blanks
// and dashes in it and wherever the line would end otherwise.
TEST(BoxLines, AKeptPathStandsWholeOnOneLine)
{
    const QFontMetricsF metrics(QApplication::font());
    const QString paths[] = {
        u"/home/anna/Umfragen - Archiv/Codebook.trvx"_s,
        u"/home/anna/Welle 2 – Daten/Codebook.trvx"_s,
        u"/home/user/Daten/Umfragen 2024/Codebook.trvx"_s,
    };
    for (const QString& path : paths) {
        const QString text = u"Ein anderes Programm hat die Datei %1 ersetzt, doch neben der neuen Datei liegt noch "
                             u"das Protokoll der alten."_s.arg(path);
        const TextSpan kept{text.indexOf(path), path.size()};
        ASSERT_LT(metrics.horizontalAdvance(path), 300);
        for (int width = 300; width <= 700; width += 3) {
            const std::vector<TextSpan> lines = boxLines(text, metrics, width, kept);
            const bool onOneLine = std::any_of(lines.begin(), lines.end(), [&](const TextSpan& line) {
                return line.start <= kept.start && kept.end() <= line.end();
            });
            QStringList shown;
            for (const TextSpan& line : lines)
                shown << text.mid(line.start, line.length);
            EXPECT_TRUE(onOneLine) << path.toStdString() << " at " << width << ": " << shown.join(u'|').toStdString();
            EXPECT_EQ(textOfLines(text, lines), text.toStdString());
        }
    }
}

// "-journal", "(-wal" stay whole: a line never ends in a hyphen that begins
// the word after it.
TEST(BoxLines, AHyphenThatBeginsAWordStaysWithIt)
{
    const QFontMetricsF metrics(QApplication::font());
    const QString text = u"neben der neuen Datei liegt noch das Protokoll der alten (-wal, -shm oder -journal), und "
                         u"ein anderes Programm benutzt eine der beiden Dateien noch."_s;
    for (int width = 40; width <= 500; ++width) {
        const std::vector<TextSpan> lines = boxLines(text, metrics, width);
        for (const TextSpan& line : lines) {
            const QString shown = text.mid(line.start, line.length).trimmed();
            EXPECT_FALSE(shown == u"-"_s || shown.endsWith(u" -"_s) || shown.endsWith(u"(-"_s))
                << shown.toStdString() << " at " << width;
        }
    }
}

TEST(BoxLines, TheTextsOwnLineEndsEndLines)
{
    const QString text = u"a\r\nb\nc\rd\r\n\r\ne"_s;
    const std::vector<TextSpan> lines = boxLines(text, QFontMetricsF(QApplication::font()), 500);
    QStringList shown;
    for (const TextSpan& line : lines)
        shown << text.mid(line.start, line.length);
    EXPECT_EQ(shown, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, QString(), u"e"_s}));
}

// Every word of a message box stands inside it: a name with a word longer
// than the box is wide breaks over lines and the warning after it shows; a
// path without blanks keeps its middle; a text taller than the screen
// scrolls down to its last word. The box stands within the screen, its
// text within its width, and OK where a user clicks it.
TEST(QtMessages, EveryWordOfABoxStandsInsideIt)
{
    struct Case {
        const char* what;
        QString text;
        QString mustShow; // a part of the text the box shows without scrolling
        bool scrolls;
    };
    const QString longWord = QString(410, u'x');
    const Case cases[] = {
        {"German, a node name with a word of 410 letters", deletePrompt(u"Politik "_s + longWord, true),
         u"(Achtung! Alle Unterkategorien und Variablenzuordnungen werden mitgelöscht!)"_s, false},
        {"English, a node name with a word of 410 letters", deletePrompt(longWord + u" Politik"_s, false),
         u"(Attention! All subcategories and variable assignments will be deleted too!)"_s, false},
        {"a path of 238 characters without a blank", u"Die Datenbankdatei: \r\n"_s + pathWithoutBlanks() + u"\r\nkann nicht gefunden werden."_s,
         pathWithoutBlanks(), false},
        {"a node name of 16,000 characters", deletePrompt(ofLength(kWords, 16000), true), u"Möchten Sie löschen:"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<MessageBoxWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_TRUE(box->screen()->availableGeometry().contains(box->frameGeometry()));
            const BoxText& text = box->text();
            EXPECT_EQ(text.scrolls(), c.scrolls);
            // Each line within the part's width, the lines the whole text.
            const QFontMetricsF metrics(text.lineView()->font());
            const QStringList lines = text.lines();
            for (const QString& line : lines)
                EXPECT_LE(widthWithoutTrailingBlanks(line, metrics), text.lineView()->width()) << line.toStdString();
            EXPECT_LE(text.lineView()->width(), text.viewport()->width());
            EXPECT_EQ(lines.join(QString()), QString(c.text).remove(u'\r').remove(u'\n'));
            EXPECT_EQ(text.lineView()->height(), qCeil(lines.size() * metrics.lineSpacing()));
            // What must show stands in the part's visible rows.
            const QString shownLines = lines.join(QString());
            const qsizetype at = shownLines.indexOf(c.mustShow);
            ASSERT_GE(at, 0);
            const QPoint last = text.pointAt(at + c.mustShow.size());
            EXPECT_TRUE(text.viewport()->rect().contains(text.lineView()->mapTo(text.viewport(), last)))
                << last.y() << " in " << text.viewport()->height();
            if (c.scrolls) {
                QScrollBar* bar = text.verticalScrollBar();
                EXPECT_EQ(bar->maximum(), text.lineView()->height() - text.viewport()->height());
            }
            vty::test::clickWhereShown(box->button(vbOK));
            if (box->isVisible())
                box->reject(); // never left open
        });
        EXPECT_EQ(QtMessageService().showMessage(MessageBoxRequest::fromStyle(c.text, vbOKCancel, u"Löschen"_s)), vbOK);
        EXPECT_TRUE(seen);
    }
}

// An input box stands within the screen whatever its prompt (the rename of
// a node with a long name, the new entry, the copied study): its prompt
// wraps at a message box's width and scrolls where it would be taller than
// the screen; the title bar, the entry, OK and Cancel show where a user
// reaches them. A short prompt keeps a small box.
TEST(QtMessages, AnInputBoxStandsWithinTheScreenWhateverItsPrompt)
{
    struct Case {
        const char* what;
        QString prompt;
        bool scrolls;
        bool ok; // answered with OK, else with Cancel
    };
    const Case cases[] = {
        {"a short prompt", u"Suchtext: "_s, false, true},
        {"a name of 2,000 characters", u"Bitte geben Sie den neuen Namen ein:\n "_s + ofLength(kWords, 2000), false, false},
        {"a name with a word of 410 letters", u"Bitte geben Sie den neuen Namen ein:\n "_s + QString(410, u'x'), false, true},
        {"a name of 16,000 characters", u"Bitte geben Sie den neuen Namen ein:\n "_s + ofLength(kWords, 16000), true, true},
        {"a name of 32,767 letters", u"Bitte geben Sie den neuen Namen ein:\n "_s + QString(32767, u'y'), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<InputBoxWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(box->frameGeometry()))
                << box->frameGeometry().width() << " x " << box->frameGeometry().height();
            EXPECT_LE(box->width(), 520);
            const BoxText& prompt = box->prompt();
            EXPECT_EQ(prompt.scrolls(), c.scrolls);
            EXPECT_EQ(prompt.text(), c.prompt);
            const QFontMetricsF metrics(prompt.lineView()->font());
            for (const QString& line : prompt.lines())
                EXPECT_LE(widthWithoutTrailingBlanks(line, metrics), prompt.lineView()->width());
            EXPECT_EQ(prompt.lines().join(QString()), QString(c.prompt).remove(u'\n'));
            EXPECT_TRUE(vty::test::reachable(&box->entry()));
            QTest::keyClicks(&box->entry(), u"Neu"_s); // replaces the entry's text, which is selected
            vty::test::clickWhereShown(c.ok ? box->okButton() : box->cancelButton());
            if (box->isVisible())
                box->reject(); // never left open
        });
        const std::optional<QString> typed = QtMessageService().askText({c.prompt, u"Umbenennen"_s, u"Alt"_s});
        EXPECT_TRUE(seen);
        EXPECT_EQ(typed, c.ok ? std::optional<QString>(u"Neu"_s) : std::nullopt);
    }
}

// A copy from a box is the text as it was said: Ctrl+C copies the whole
// text, a file's path whole even where the box shows it shortened; a
// selection of the path with the mouse, or a double click on it, copies the
// path exactly. The text holds nothing the box added to keep the path on
// its line.
TEST(QtMessages, ACopyOfABoxIsTheTextAsSaid)
{
    const QString paths[] = {
        u"/home/user/Daten/Umfragen 2024/Codebook.trvx"_s,
        u"/home/anna/Umfragen - Archiv/Welle 2 – Daten/"_s + ofLength(u"Auswertungen für den Jahresbericht/"_s, 200)
            + u"/Codebook.trvx"_s,
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QString said = u"Ein anderes Programm hat die Datei %1 ersetzt."_s.arg(path);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<MessageBoxWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            BoxText& text = box->text();
            const QString shown = text.shownText();
            EXPECT_FALSE(shown.contains(QChar(0x2060)) || shown.contains(QChar::Nbsp) || shown.contains(QChar(0x200B)));
            const TextSpan file = text.shownFile();
            ASSERT_FALSE(file.isEmpty());
            const bool fitted = path.size() > 100;
            EXPECT_EQ(shown.mid(file.start, file.length).contains(u'…'), fitted);
            QClipboard* clipboard = QGuiApplication::clipboard();

            clipboard->clear();
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(clipboard->text(), said);

            // The path dragged over with the mouse, from its first
            // character to its last; for a fitted path, a part of it.
            const qsizetype from = file.start + (fitted ? 3 : 0);
            const qsizetype to = file.end() - (fitted ? 3 : 0);
            drag(text.lineView(), text.pointAt(from), text.pointAt(to));
            EXPECT_EQ(text.selectedText(), path);
            clipboard->clear();
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(clipboard->text(), path);

            text.selectAll();
            EXPECT_EQ(text.selectedText(), said);
            const QPoint inPath = text.pointAt(file.start + file.length / 2);
            QTest::mouseDClick(text.lineView(), Qt::LeftButton, {}, inPath);
            EXPECT_EQ(text.selectedText(), path);
            vty::test::clickWhereShown(box->button(vbOK));
            if (box->isVisible())
                box->reject(); // never left open
        });
        MessageBoxRequest request = MessageBoxRequest::fromStyle(said, vbOKOnly, u"Vantry"_s);
        request.file = path;
        EXPECT_EQ(QtMessageService().showMessage(request), vbOK);
        EXPECT_TRUE(seen);
    }
}
