// The text of the program's boxes as a user meets it: set in lines of the
// box's width by the box itself (a word wider than a line broken, a file's
// path on one line, a hyphen that begins a word kept with it), every word
// of it shown in every message box and input box within the offscreen
// screen of 1600 x 1000 pixels, whatever its length, read to its end with
// the keys alone and copied exactly as it was said; the buttons answer
// their letters.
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
#include "buttonletters.h"
#include "hangguard.h"
#include "interfacelanguage.h"
#include "qtmessageservice.h"
#include "userclick.h"

#include <functional>
#include <optional>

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

// Qt's own texts (the buttons' captions) in a language for one scope.
class QtLanguageScope {
public:
    explicit QtLanguageScope(QLocale::Language language) { EXPECT_TRUE(useQtTranslations(language)); }
    ~QtLanguageScope() { useQtTranslations(QLocale::English); }
    QtLanguageScope(const QtLanguageScope&) = delete;
    QtLanguageScope& operator=(const QtLanguageScope&) = delete;
};

// A key as a user presses it: to the box's window, whose control with
// the keys gets it.
void press(QWidget& box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(box.windowHandle(), key, modifiers);
}

// Tab until the control has the keys; false when a round of the box's
// controls never reaches it.
bool tabTo(QWidget& box, const QWidget& control)
{
    for (int tab = 0; tab < 10 && box.focusWidget() != &control; ++tab)
        press(box, Qt::Key_Tab);
    return box.focusWidget() == &control;
}

// Shows the box through the program's service and acts on it once it
// shows: its answer, none where the action left it open (then closed).
template <class Box, class Answer, class Show>
std::optional<Answer> answerOf(Show show, const std::function<void(Box&)>& act)
{
    bool seen = false;
    bool leftOpen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        act(*box);
        leftOpen = box->isVisible();
        if (leftOpen)
            box->reject();
    });
    const Answer answer = show();
    EXPECT_TRUE(seen);
    return leftOpen ? std::nullopt : std::optional<Answer>(answer);
}

std::optional<MsgBoxResult> messageAnswer(const MessageBoxRequest& request,
                                          const std::function<void(MessageBoxWindow&)>& act)
{
    return answerOf<MessageBoxWindow, MsgBoxResult>([&] { return QtMessageService().showMessage(request); }, act);
}

// The lines of the text's part in view: from its first line to its last,
// each line there whole.
std::pair<qsizetype, qsizetype> linesInView(const BoxText& text)
{
    const qreal spacing = QFontMetricsF(text.lineView()->font()).lineSpacing();
    const int top = -text.lineView()->y();
    const auto first = static_cast<qsizetype>(std::ceil(top / spacing));
    const auto last = static_cast<qsizetype>(std::floor((top + text.viewport()->height()) / spacing)) - 1;
    return {first, last};
}

// The row of the line that holds the position of the shown text.
qsizetype rowOf(const BoxText& text, qsizetype position)
{
    const qreal spacing = QFontMetricsF(text.lineView()->font()).lineSpacing();
    return static_cast<qsizetype>(std::floor(text.pointAt(position).y() / spacing));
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

// A word wider than a line after blanks at a paragraph's start (" 'xxx…")
// begins on their line: no line stands empty above it.
TEST(BoxLines, BlanksBeforeAWordWiderThanALineShareItsLine)
{
    const QFontMetricsF metrics(QApplication::font());
    const QString word(410, u'x');
    const QString texts[] = {
        u" '"_s + word + u" Politik'"_s,
        u"   "_s + word,
        u"Do you want to delete:\r\n '"_s + word + u" Politik'\r\n(Attention!)"_s,
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(30).toStdString());
        for (const qreal width : {120.0, 300.0, 450.0}) {
            const std::vector<TextSpan> lines = boxLines(text, metrics, width);
            for (const TextSpan& line : lines)
                EXPECT_FALSE(text.mid(line.start, line.length).trimmed().isEmpty()) << "at " << width;
            const auto wordStart = std::find_if(lines.begin(), lines.end(),
                                                [&](const TextSpan& line) { return line.end() > text.indexOf(u'x'); });
            ASSERT_NE(wordStart, lines.end());
            EXPECT_FALSE(text.mid(wordStart->start, text.indexOf(u'x') - wordStart->start).contains(u'\n'));
            EXPECT_TRUE(text.at(wordStart->start).isSpace()) << "the word's blanks begin its line";
            EXPECT_EQ(textOfLines(text, lines), text.toStdString());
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
            for (const QString& line : lines) {
                EXPECT_LE(widthWithoutTrailingBlanks(line, metrics), text.lineView()->width()) << line.toStdString();
                EXPECT_FALSE(line.trimmed().isEmpty()) << "a line of blanks alone";
            }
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

// The tester's way through the delete of a node with a name of 16,000
// characters, in both languages: Tab, Tab gives the text the keys, and Page
// Down reads it to its last line, the warning, a screen at a time and no
// line passed over; Home and End, the arrows and Page Up scroll it; Enter
// there still answers with the default button.
TEST(QtMessages, ATextTallerThanItsRoomIsReadToItsEndWithTheKeys)
{
    for (const bool german : {true, false}) {
        SCOPED_TRACE(german ? "German" : "English");
        const QString said = deletePrompt(ofLength(kWords, 16000), german);
        const std::optional<MsgBoxResult> answer = messageAnswer(
            MessageBoxRequest::fromStyle(said, vbOKCancel, u"Löschen"_s), [&](MessageBoxWindow& box) {
                BoxText& text = box.text();
                ASSERT_TRUE(text.scrolls());
                EXPECT_EQ(box.focusWidget(), box.button(vbOK));
                press(box, Qt::Key_Tab);
                press(box, Qt::Key_Tab);
                ASSERT_EQ(box.focusWidget(), &text);

                const qsizetype warningFirst = rowOf(text, text.shownText().lastIndexOf(u'('));
                const qsizetype last = rowOf(text, text.shownText().size());
                ASSERT_EQ(last, text.lines().size() - 1);
                EXPECT_GT(warningFirst, linesInView(text).second) << "the warning shows at once";
                const int screens = qCeil(static_cast<double>(text.lineView()->height()) / text.viewport()->height());
                int pages = 0;
                for (auto view = linesInView(text); view.second < last && pages <= screens; ++pages) {
                    press(box, Qt::Key_PageDown);
                    const auto next = linesInView(text);
                    EXPECT_GT(next.second, view.second) << "Page Down moved nothing";
                    EXPECT_LE(next.first, view.second + 1) << "a line passed over";
                    view = next;
                }
                EXPECT_LE(pages, screens);
                QScrollBar* bar = text.verticalScrollBar();
                EXPECT_EQ(bar->value(), bar->maximum());
                EXPECT_LE(linesInView(text).first, warningFirst);
                EXPECT_EQ(linesInView(text).second, last);

                // Page Up reads it back the same way.
                pages = 0;
                for (auto view = linesInView(text); view.first > 0 && pages <= screens; ++pages) {
                    press(box, Qt::Key_PageUp);
                    const auto next = linesInView(text);
                    EXPECT_LT(next.first, view.first) << "Page Up moved nothing";
                    EXPECT_GE(next.second + 1, view.first) << "a line passed over";
                    view = next;
                }
                EXPECT_LE(pages, screens);
                EXPECT_EQ(bar->value(), 0);

                press(box, Qt::Key_Down);
                EXPECT_EQ(linesInView(text).first, 1);
                press(box, Qt::Key_Down);
                EXPECT_EQ(linesInView(text).first, 2);
                press(box, Qt::Key_Up);
                EXPECT_EQ(linesInView(text).first, 1);
                press(box, Qt::Key_End);
                EXPECT_EQ(bar->value(), bar->maximum());
                press(box, Qt::Key_Home);
                EXPECT_EQ(bar->value(), 0);
                press(box, Qt::Key_End, Qt::ControlModifier);
                EXPECT_EQ(bar->value(), bar->maximum());
                press(box, Qt::Key_Home, Qt::ControlModifier);
                EXPECT_EQ(bar->value(), 0);
                EXPECT_EQ(box.focusWidget(), &text);
                press(box, Qt::Key_Return);
            });
        EXPECT_EQ(answer, vbOK);
    }
}

// The prompt of an input box too: from the entry, Tab reaches it past the
// buttons, and End shows its last line.
TEST(QtMessages, AnInputBoxsPromptIsReadToItsEndWithTheKeys)
{
    const QString prompt = u"Bitte geben Sie den neuen Namen ein:\n "_s + QString(32767, u'y');
    const std::optional<std::optional<QString>> typed = answerOf<InputBoxWindow, std::optional<QString>>(
        [&] { return QtMessageService().askText({prompt, u"Umbenennen"_s, u"Alt"_s}); },
        [&](InputBoxWindow& box) {
            BoxText& text = box.prompt();
            ASSERT_TRUE(text.scrolls());
            EXPECT_EQ(box.focusWidget(), &box.entry());
            ASSERT_TRUE(tabTo(box, text));
            const qsizetype last = rowOf(text, text.shownText().size());
            EXPECT_LT(linesInView(text).second, last);
            press(box, Qt::Key_End);
            EXPECT_EQ(linesInView(text).second, last);
            int pages = 0;
            while (text.verticalScrollBar()->value() > 0 && pages++ < 100)
                press(box, Qt::Key_PageUp);
            EXPECT_EQ(linesInView(text).first, 0);
            press(box, Qt::Key_Return);
        });
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(*typed, std::optional<QString>(u"Alt"_s));
}

// Each button of a message box answers its letter, underlined, as in a
// standard message box: alone, with Alt, with the keys on a button or on
// the text; a letter no button has does nothing. Enter and Escape answer as
// before.
TEST(QtMessages, TheButtonsAnswerTheirLetters)
{
    struct Case {
        int style;
        QLocale::Language language;
        Qt::Key key;
        std::optional<MsgBoxResult> answer; // none: the box stays open
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        bool onText = false; // the keys on the text, else on the default button
    };
    const QLocale::Language de = QLocale::German;
    const QLocale::Language en = QLocale::English;
    const Case cases[] = {
        {vbYesNo | vbQuestion, de, Qt::Key_J, vbYes},
        {vbYesNo | vbQuestion, de, Qt::Key_N, vbNo},
        {vbYesNo | vbQuestion, de, Qt::Key_Y, std::nullopt},
        {vbYesNo | vbQuestion, de, Qt::Key_J, vbYes, Qt::AltModifier},
        {vbYesNo | vbQuestion, de, Qt::Key_N, vbNo, Qt::NoModifier, true},
        {vbYesNo | vbQuestion, de, Qt::Key_J, std::nullopt, Qt::ControlModifier},
        {vbYesNoCancel, de, Qt::Key_A, vbCancel},
        {vbOKCancel, de, Qt::Key_O, vbOK},
        {vbOKCancel, de, Qt::Key_A, vbCancel, Qt::NoModifier, true},
        {vbAbortRetryIgnore, de, Qt::Key_A, vbAbort},
        {vbAbortRetryIgnore, de, Qt::Key_W, vbRetry},
        {vbAbortRetryIgnore, de, Qt::Key_I, vbIgnore},
        {vbRetryCancel, de, Qt::Key_W, vbRetry},
        {vbRetryCancel, de, Qt::Key_A, vbCancel},
        {vbOKOnly, de, Qt::Key_X, std::nullopt},
        {vbYesNo | vbQuestion, en, Qt::Key_Y, vbYes},
        {vbYesNo | vbQuestion, en, Qt::Key_N, vbNo, Qt::NoModifier, true},
        {vbYesNo | vbQuestion, en, Qt::Key_J, std::nullopt},
        {vbYesNoCancel, en, Qt::Key_C, vbCancel},
        {vbOKCancel, en, Qt::Key_O, vbOK},
        {vbOKCancel, en, Qt::Key_C, vbCancel},
        {vbAbortRetryIgnore, en, Qt::Key_A, vbAbort, Qt::NoModifier, true},
        {vbAbortRetryIgnore, en, Qt::Key_R, vbRetry},
        {vbAbortRetryIgnore, en, Qt::Key_I, vbIgnore},
        {vbRetryCancel, en, Qt::Key_R, vbRetry},
        {vbRetryCancel, en, Qt::Key_C, vbCancel},
        {vbOKOnly, en, Qt::Key_O, vbOK},
        // Enter and Escape as before, on a button and on the text.
        {vbYesNo | vbDefaultButton2, de, Qt::Key_Return, vbNo},
        {vbYesNo, en, Qt::Key_Return, vbYes, Qt::NoModifier, true},
        {vbYesNo, de, Qt::Key_Escape, vbNo},
        {vbYesNoCancel, en, Qt::Key_Escape, vbCancel, Qt::NoModifier, true},
        {vbAbortRetryIgnore | vbDefaultButton3, en, Qt::Key_Enter, vbIgnore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << ", " << QLocale::languageToCode(c.language).toStdString()
                                        << ", key " << QKeySequence(c.key | c.modifiers).toString().toStdString()
                                        << (c.onText ? " on the text" : ""));
        const QtLanguageScope language(c.language);
        const std::optional<MsgBoxResult> answer = messageAnswer(
            MessageBoxRequest::fromStyle(u"Möchten Sie die Änderungen speichern?"_s, c.style, u"Vantry"_s),
            [&](MessageBoxWindow& box) {
                QList<int> letters;
                for (const MsgBoxResult result : MessageBoxRequest::fromStyle({}, c.style).answers()) {
                    const QKeySequence letter = QKeySequence::mnemonic(box.button(result)->text());
                    EXPECT_FALSE(letter.isEmpty()) << box.button(result)->text().toStdString();
                    EXPECT_FALSE(!letter.isEmpty() && letters.contains(letter[0].key())) << "a letter twice";
                    letters << (letter.isEmpty() ? 0 : letter[0].key());
                }
                if (c.onText) {
                    ASSERT_TRUE(tabTo(box, box.text()));
                }
                press(box, c.key, c.modifiers);
                if (c.answer) { // Alt presses a button as a click that shows
                    EXPECT_TRUE(vty::test::eventually([&] { return !box.isVisible(); }));
                }
            });
        EXPECT_EQ(answer, c.answer);
    }
}

// Each caption keeps its own letter, else gets its first letter or digit
// no other caption has; "&&" is an ampersand, an empty caption stays empty.
TEST(ButtonLetters, EachCaptionGetsALetterNoOtherHas)
{
    const struct {
        QStringList captions;
        QStringList marked;
    } cases[] = {
        {{u"OK"_s, u"Abbrechen"_s}, {u"&OK"_s, u"&Abbrechen"_s}},
        {{u"&Ja"_s, u"&Nein"_s, u"Abbrechen"_s}, {u"&Ja"_s, u"&Nein"_s, u"&Abbrechen"_s}},
        {{u"Abbrechen"_s, u"Wiederholen"_s, u"Ignorieren"_s}, {u"&Abbrechen"_s, u"&Wiederholen"_s, u"&Ignorieren"_s}},
        {{u"Speichern"_s, u"Schließen"_s}, {u"&Speichern"_s, u"S&chließen"_s}},
        {{u"Drucken"_s, u"&Drucken"_s}, {u"D&rucken"_s, u"&Drucken"_s}},
        {{QString(), u"Ja"_s, QString(), u"Nein"_s}, {QString(), u"&Ja"_s, QString(), u"&Nein"_s}},
        {{u"Q&&A"_s, u"1. Seite"_s}, {u"&Q&&A"_s, u"&1. Seite"_s}},
        {{u"OK"_s, u"OK"_s, u"OK"_s}, {u"&OK"_s, u"O&K"_s, u"OK"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(captionsWithLetters(c.captions), c.marked) << c.captions.join(u'|').toStdString();
}

// In an input box the entry takes letters as text; on a button they press
// the button whose letter they are.
TEST(QtMessages, AnInputBoxsLettersPressItsButtonsOutsideTheEntry)
{
    const QtLanguageScope language(QLocale::German);
    struct Case {
        bool onButton; // the keys on OK, else in the entry
        Qt::Key key;
        std::optional<std::optional<QString>> answer;
    };
    const Case cases[] = {
        {false, Qt::Key_A, std::nullopt},
        {true, Qt::Key_A, std::optional<QString>()},
        {true, Qt::Key_O, u"Alt"_s},
    };
    for (const Case& c : cases) {
        bool typed = false;
        const auto answer = answerOf<InputBoxWindow, std::optional<QString>>(
            [] { return QtMessageService().askText({u"Suchtext:"_s, u"Suchen"_s, u"Alt"_s}); },
            [&](InputBoxWindow& box) {
                if (c.onButton) {
                    ASSERT_TRUE(tabTo(box, *box.okButton()));
                }
                press(box, c.key);
                typed = box.entry().text() == u"a"_s;
            });
        EXPECT_EQ(answer, c.answer) << c.onButton << " " << c.key;
        EXPECT_EQ(typed, !c.onButton);
    }
}

// Ctrl+C copies the box's text wherever the keys are in it: on each button
// and on the text; in an input box's entry it copies the entry.
TEST(QtMessages, CtrlCCopiesTheTextWhereverTheKeysAre)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString said = u"Die Datei wurde von einem anderen Programm geändert.\r\nNeu laden?"_s;
    for (const int style : {vbAbortRetryIgnore | vbExclamation, vbYesNoCancel | vbQuestion, int{vbOKOnly}}) {
        SCOPED_TRACE(style);
        messageAnswer(MessageBoxRequest::fromStyle(said, style, u"Vantry"_s), [&](MessageBoxWindow& box) {
            QList<QWidget*> visited;
            for (int tab = 0; tab < 5; ++tab) {
                QWidget* focus = box.focusWidget();
                visited << focus;
                clipboard->clear();
                press(box, Qt::Key_C, Qt::ControlModifier);
                EXPECT_EQ(clipboard->text(), said) << vty::test::controlName(focus).toStdString();
                press(box, Qt::Key_Tab);
            }
            EXPECT_TRUE(visited.contains(&box.text()));
            for (const MsgBoxResult result : MessageBoxRequest::fromStyle({}, style).answers())
                EXPECT_TRUE(visited.contains(box.button(result))) << result;
        });
    }
    answerOf<InputBoxWindow, std::optional<QString>>(
        [&] { return QtMessageService().askText({said, u"Umbenennen"_s, u"Alt"_s}); },
        [&](InputBoxWindow& box) {
            for (QWidget* focus : std::initializer_list<QWidget*>{box.okButton(), box.cancelButton(), &box.prompt()}) {
                ASSERT_TRUE(tabTo(box, *focus));
                clipboard->clear();
                press(box, Qt::Key_C, Qt::ControlModifier);
                EXPECT_EQ(clipboard->text(), said) << vty::test::controlName(focus).toStdString();
            }
            ASSERT_TRUE(tabTo(box, box.entry()));
            box.entry().selectAll();
            clipboard->clear();
            press(box, Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(clipboard->text(), u"Alt"_s);
        });
}

// Where the text scrolls, the scroll bar stands beside its lines: a line
// that fits the box never wraps for it, and every line stays clear of it.
TEST(QtMessages, TheScrollBarTakesNoWidthFromTheText)
{
    const QString shortLines = u"Zeile mit Inhalt\r\n"_s.repeated(400);
    const auto check = [](const BoxText& text, const QString& said, bool wrapsOnlyAtItsLineEnds) {
        ASSERT_TRUE(text.scrolls());
        const QScrollBar* bar = text.verticalScrollBar();
        EXPECT_TRUE(bar->isVisible());
        EXPECT_LE(text.lineView()->width(), text.viewport()->width());
        EXPECT_LE(text.viewport()->geometry().right(), bar->mapTo(&text, QPoint(0, 0)).x());
        const QFontMetricsF metrics(text.lineView()->font());
        for (const QString& line : text.lines())
            EXPECT_LE(widthWithoutTrailingBlanks(line, metrics), text.viewport()->width());
        if (wrapsOnlyAtItsLineEnds) {
            EXPECT_EQ(text.lines(), QString(said).remove(u'\r').split(u'\n'));
        }
    };
    const struct {
        const char* what;
        QString text;
        bool wrapsOnlyAtItsLineEnds;
    } cases[] = {
        {"400 short lines", shortLines, true},
        {"a name of 16,000 characters", deletePrompt(ofLength(kWords, 16000), true), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messageAnswer(MessageBoxRequest::fromStyle(c.text, vbOKOnly | vbInformation, u"Vantry"_s),
                      [&](MessageBoxWindow& box) {
                          check(box.text(), c.text, c.wrapsOnlyAtItsLineEnds);
                          EXPECT_LE(box.width(), 500);
                          EXPECT_TRUE(box.screen()->availableGeometry().contains(box.frameGeometry()));
                      });
        answerOf<InputBoxWindow, std::optional<QString>>(
            [&] { return QtMessageService().askText({c.text, u"Umbenennen"_s, u"Alt"_s}); },
            [&](InputBoxWindow& box) {
                check(box.prompt(), c.text, c.wrapsOnlyAtItsLineEnds);
                EXPECT_TRUE(box.screen()->availableGeometry().contains(box.frameGeometry()));
            });
    }
}
