// The notices of a file another program replaced or still uses, as the box
// shows them: the file on one line of the box's text, fitted to it (its
// folder, where needed, shortened in the middle), the whole path as the
// text's tip, the text holding nothing but what was said (no invisible
// characters to keep the path together), and no line ending in a hyphen
// that begins a word ("-journal").
#include "boxwindows.h"
#include "codebooksession.h"
#include "dao.h"
#include "replacedfilenotice.h"
#include "testenv.h"
#include "texttable.h"
#include "userclick.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;
using vty::dao::DBEngine;
using vty::dao::Replacement;

namespace {

// What the test saw of the box.
struct SeenNotice {
    bool shown = false;
    QString text;            // the box's text as it stands
    QString toolTip;
    QStringList lines;       // its lines
    QString shownPath;       // the file's path as it stands in the text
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
            // file and the sentence after it along the lines; folders with a
            // dash between blanks too.
            for (qsizetype length = 30; length <= 330; length += 15) {
                for (const QString& home : {u"/home/anna/"_s, u"/home/anna/Umfragen - Archiv/Welle 2 – Daten/"_s}) {
                    const QString path = home + vty::test::deepFolderNames(length - 1 - home.size() - name.size()) + u'/' + name;
                    SCOPED_TRACE(((language == vty::ui::Language::German ? "German, "_L1 : "English, "_L1) + path).toStdString());
                    const QString whole = fileReplacedText(path, what);
                    const qsizetype at = whole.indexOf(path);
                    ASSERT_GE(at, 0);
                    SeenNotice seen;
                    QTimer::singleShot(0, [&] {
                        auto* box = qobject_cast<vty::ui::MessageBoxWindow*>(QApplication::activeModalWidget());
                        ASSERT_NE(box, nullptr);
                        const vty::ui::BoxText& text = box->text();
                        seen.shown = true;
                        seen.text = text.shownText();
                        seen.toolTip = text.lineView()->toolTip();
                        seen.lines = text.lines();
                        seen.shownPath = text.shownText().mid(text.shownFile().start, text.shownFile().length);
                        vty::test::clickWhereShown(box->button(vty::ui::vbOK));
                        if (box->isVisible())
                            box->reject(); // never left open
                    });
                    DBEngine::instance().replacedFileHandler()(path, what);
                    ASSERT_TRUE(seen.shown);
                    // The sentence whole, as said, the file in it shown whole or
                    // shortened in the middle with its name kept, on one line.
                    EXPECT_EQ(seen.text, whole.left(at) + seen.shownPath + whole.mid(at + path.size()));
                    EXPECT_TRUE(seen.shownPath == path || (seen.shownPath.contains(u'…') && seen.shownPath.endsWith(u'/' + name)))
                        << seen.shownPath.toStdString();
                    EXPECT_TRUE(std::any_of(seen.lines.begin(), seen.lines.end(),
                                            [&](const QString& line) { return line.contains(seen.shownPath); }))
                        << seen.lines.join(u'|').toStdString();
                    static const QRegularExpression blanks(u"\\s"_s);
                    EXPECT_EQ(seen.lines.join(QString()).remove(blanks), QString(seen.text).remove(blanks))
                        << "the lines hold the text, nothing more";
                    EXPECT_FALSE(seen.text.contains(QChar(0x2060)) || seen.text.contains(QChar::Nbsp));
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
}
