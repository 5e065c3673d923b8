#pragma once
// The windows of the program's message box and input box, built of parts
// they own: an icon, the text (BoxText), an entry, the buttons Qt names in
// the run's language. Each stands within its owner's screen whatever its
// text: the text wraps at the width a message box gives it (half the
// screen, 500 pixels at most, less the icon and the margins) and scrolls
// where it would make the box taller than the screen. A box is at least as
// wide as its title needs, where the screen has the room. The keys alone
// serve a box: Tab reaches its text too, which Page Down reads to its end;
// each button answers its letter (buttonletters.h); Ctrl+C copies the text
// wherever the keys are but in an entry.
#include "boxtext.h"
#include "messagebox.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vty::ui {

// The width a window needs for its whole caption in a title bar: the
// caption in bold beside the window's icon and three buttons.
int titleBarWidth(const QWidget& window, const QString& title);

class MessageBoxWindow final : public QDialog {
    Q_OBJECT

public:
    MessageBoxWindow(const MessageBoxRequest& request, QWidget* owner);

    Icon icon() const { return m_icon; }
    BoxText& text() const { return *m_text; }
    // The button of the answer; none where the box has no such button.
    QPushButton* button(MsgBoxResult answer) const;
    QPushButton* defaultButton() const;
    // The answer the user gave: the button pressed; Escape and the
    // window's close give the escape answer (escapeAnswer()).
    MsgBoxResult answer() const { return m_answer; }
    // Cancel where the box has it; else its one button, Abort, or No.
    MsgBoxResult escapeAnswer() const { return m_escape; }

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void press(MsgBoxResult answer);

    QList<MsgBoxResult> m_answers;
    QList<QPushButton*> m_buttons; // in the order of m_answers
    Icon m_icon;
    BoxText* m_text;
    MsgBoxResult m_escape;
    MsgBoxResult m_answer;
};

class InputBoxWindow final : public QDialog {
    Q_OBJECT

public:
    InputBoxWindow(const InputBoxRequest& request, QWidget* owner);

    BoxText& prompt() const { return *m_prompt; }
    QLineEdit& entry() const { return *m_entry; }
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    BoxText* m_prompt;
    QLineEdit* m_entry;
    QDialogButtonBox* m_buttons;
};

} // namespace vty::ui
