// The notices of a file another program replaced or still uses, as the box
// shows them: the file on one line of the label, fitted to it (its folder,
// where needed, shortened in the middle), the whole path as the label's tip,
// and no line ending in a hyphen that begins a word ("-journal").
#include "codebooksession.h"
#include "dao.h"
#include "replacedfilenotice.h"
#include "testenv.h"
#include "texttable.h"
#include "userclick.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;
using vty::dao::DBEngine;
using vty::dao::Replacement;

namespace {

// The lines the label sets its text in, as the label wraps it: each line's
// text.
QStringList linesOf(const QLabel& label)
{
    const QString text = label.text();
    QTextLayout layout(text, label.font());
    QTextOption option(label.alignment());
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const int width = label.contentsRect().width() - std::max(label.indent(), 0);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// A text as a reader sees it: without the word joiners and with blanks for
// the no-break spaces that keep a file's path on one line.
QString withoutJoiners(QString text) { return text.remove(QChar(0x2060)).replace(QChar::Nbsp, u' '); }

// Where the reader's ‹count›-th character stands in a text with joiners.
qsizetype positionWithJoiners(const QString& text, qsizetype count)
{
    qsizetype at = 0;
    for (qsizetype seen = 0; at < text.size() && (seen < count || text.at(at) == QChar(0x2060)); ++at)
        if (text.at(at) != QChar(0x2060))
            ++seen;
    return at;
}

// What the test saw of the box.
struct SeenNotice {
    bool shown = false;
    QString text;          // the label's text, as a reader sees it
    QString toolTip;
    QStringList lines;     // the label's lines, as a reader sees them
    qsizetype pathLine = -1; // the line the shown path stands on, -1 where it is broken
};

} // namespace

TEST(ReplacedFileNotices, TheFileStandsOnOneLineOfTheBoxFittedAndWholeInTheTip)
{
    ScopedSession scoped;
    installReplacedFileNotice();
    const auto noNotice = qScopeGuard([] { DBEngine::instance().setReplacedFileHandler({}); });
    const QString name = u"Sample.trvx"_s;
    for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
        session().setLanguage(language);
        LoadTextTable();
        for (const Replacement what : {Replacement::OldFileInUse, Replacement::Nothing}) {
            // Paths from one that fits to deep ones, in steps that move the
            // file and the sentence after it along the lines.
            for (qsizetype length = 30; length <= 330; length += 15) {
                const QString path = u"/home/anna/"_s + vty::test::deepFolderNames(length - 12 - name.size()) + u'/' + name;
                SCOPED_TRACE(((language == vty::ui::Language::German ? "German, "_L1 : "English, "_L1) + path).toStdString());
                const QString whole = fileReplacedText(path, what);
                const qsizetype at = whole.indexOf(path);
                ASSERT_GE(at, 0);
                SeenNotice seen;
                QTimer::singleShot(0, [&] {
                    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    ASSERT_NE(box, nullptr);
                    const auto* label = box->findChild<QLabel*>(u"qt_msgbox_label"_s);
                    ASSERT_NE(label, nullptr);
                    seen.shown = true;
                    seen.text = withoutJoiners(label->text());
                    seen.toolTip = label->toolTip();
                    const QStringList lines = linesOf(*label);
                    const qsizetype pathStart = positionWithJoiners(label->text(), at);
                    const qsizetype pathEnd = positionWithJoiners(label->text(), seen.text.size() - (whole.size() - at - path.size()));
                    qsizetype start = 0;
                    for (qsizetype i = 0; i < lines.size(); ++i) {
                        const qsizetype end = start + lines[i].size();
                        if (start <= pathStart && pathEnd <= end)
                            seen.pathLine = i;
                        start = end;
                        seen.lines << withoutJoiners(lines[i]);
                    }
                    vty::test::clickWhereShown(box->button(QMessageBox::Ok));
                    if (box->isVisible())
                        box->reject(); // never left open
                });
                DBEngine::instance().replacedFileHandler()(path, what);
                ASSERT_TRUE(seen.shown);
                // The sentence whole, the file in it shown whole or shortened
                // in the middle with its name kept, on one line.
                ASSERT_TRUE(seen.text.startsWith(whole.left(at))) << seen.text.toStdString();
                ASSERT_TRUE(seen.text.endsWith(whole.mid(at + path.size()))) << seen.text.toStdString();
                const QString shownPath = seen.text.mid(at, seen.text.size() - (whole.size() - path.size()));
                EXPECT_TRUE(shownPath == path || (shownPath.contains(u'…') && shownPath.endsWith(u'/' + name)))
                    << shownPath.toStdString();
                EXPECT_GE(seen.pathLine, 0) << seen.lines.join(u'|').toStdString();
                EXPECT_EQ(seen.toolTip, path);
                for (qsizetype i = 0; i + 1 < seen.lines.size(); ++i) {
                    const QString line = seen.lines[i].trimmed();
                    const bool hyphenAlone = line.endsWith(u'-') && (line.size() == 1 || line.at(line.size() - 2) == u' '
                                                                     || line.at(line.size() - 2) == u'(');
                    EXPECT_FALSE(hyphenAlone) << seen.lines.join(u'|').toStdString();
                }
            }
        }
    }
}
