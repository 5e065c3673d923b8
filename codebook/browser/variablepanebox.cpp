/*
 * Builds the widgets of one variable pane (a read-only question text, a status bar and a
 * one-column assignment list) and places them from a layout in twips. The pane number picks
 * nothing but the object names. Text and font are set apart: a new text starts without character
 * formats and takes the document's font, while a font change also rewrites the formats of the text
 * already there, so the two calls work in either order.
 */
#include "variablepanebox.h"

#include "panestatusbar.h"
#include "browsertwips.h"

#include <QHeaderView>
#include <QTextEdit>
#include <QTreeWidget>

namespace vty::browser {

namespace {

// A pane number other than 2 gives the first name.
QString named(const char* first, const char* second, int pane)
{
    return QLatin1String(pane == 2 ? second : first);
}

} // namespace

VariablePaneBox::VariablePaneBox(int pane, QWidget* parent) : QFrame(parent)
{
    setObjectName(named("picVariable", "picVariable2", pane));
    setFrameShape(QFrame::NoFrame);

    m_question = new QTextEdit(this);
    m_question->setObjectName(named("txtQuestion", "txtQuestion_B", pane));
    m_question->setReadOnly(true);
    m_question->setAcceptRichText(false);
    m_question->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_statusBar = new PaneStatusBar(this);
    m_statusBar->setObjectName(named("sbStatusBarV", "sbStatusBarV_B", pane));

    m_assignments = new QTreeWidget(this);
    m_assignments->setObjectName(named("DBList1", "DBList1_B", pane));
    m_assignments->setColumnCount(1);
    m_assignments->setHeaderLabels({QStringLiteral("Zuordnungen")});
    m_assignments->setHeaderHidden(true);
    m_assignments->setRootIsDecorated(false);
    m_assignments->setUniformRowHeights(true);
    m_assignments->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_assignments->setSelectionMode(QAbstractItemView::SingleSelection);
}

void VariablePaneBox::setQuestion(const QString& text)
{
    // A new text takes none of the old one's colours (a search marks its
    // terms there): the format for new text is reset to the box's font.
    m_question->setCurrentCharFormat(QTextCharFormat());
    m_question->setPlainText(text);
}

void VariablePaneBox::setQuestionFont(const QString& family)
{
    // An empty family keeps the present font.
    if (family.isEmpty())
        return;
    // Holds the position and selection, which are set again at the end.
    const QTextCursor kept = m_question->textCursor();
    QFont font = m_question->font();
    font.setFamily(family);
    font.setBold(false);
    font.setItalic(false);
    // Qt falls back on the hint when the family is not installed: "courier new" then gives a
    // fixed-width font, "Arial" a sans serif one.
    font.setStyleHint(family.contains(QLatin1String("Courier"), Qt::CaseInsensitive) ? QFont::Monospace : QFont::SansSerif);
    m_question->setFont(font);
    m_question->document()->setDefaultFont(font);
    // Merging over the whole document changes family, weight and slant and leaves other
    // properties, such as the colours of search marks, as they are.
    QTextCursor all(m_question->document());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    all.mergeCharFormat(format);
    m_question->setTextCursor(kept);
}

QString VariablePaneBox::questionFont() const
{
    return m_question->font().family();
}

void VariablePaneBox::applyLayout(const PaneLayout& layout)
{
    m_statusBar->setGeometry(toPixels(layout.statusBar));
    m_question->setGeometry(toPixels(layout.question));
    m_assignments->setGeometry(toPixels(layout.assignList));
    m_assignments->setColumnWidth(0, twipsToPixels(layout.assignFirstColumn));
}

} // namespace vty::browser
