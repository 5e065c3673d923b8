#pragma once
// The container of one variable pane (picVariable, picVariable2): the
// question text, the pane's status bar and its assignment list.
#include "browserlayout.h"

#include <QFrame>

class QTextEdit;
class QTreeWidget;

namespace vty::browser {

class PaneStatusBar;

class VariablePaneBox : public QFrame {
    Q_OBJECT
public:
    // pane 1 or 2: the controls get that pane's names.
    VariablePaneBox(int pane, QWidget* parent = nullptr);

    QTextEdit* question() const { return m_question; }
    PaneStatusBar* statusBar() const { return m_statusBar; }
    QTreeWidget* assignments() const { return m_assignments; }

    // Shows the question text in the font, without bold or italic, keeping
    // the text's selection where it was.
    void setQuestion(const QString& text);
    void setQuestionFont(const QString& family);
    QString questionFont() const;

    // Places the status bar, question text and list (twips, in the pane).
    void applyLayout(const PaneLayout& layout);

private:
    QTextEdit* m_question = nullptr;
    PaneStatusBar* m_statusBar = nullptr;
    QTreeWidget* m_assignments = nullptr;
};

} // namespace vty::browser
