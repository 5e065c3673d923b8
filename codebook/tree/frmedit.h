#pragma once
// The text edit dialog: the description of a tree entry in a multi-line
// box; OK saves the text and hands it over (a text that could not be saved
// stays in the box), Cancel and the close box hand over nothing. Enter
// starts a new line; neither button is a default or cancel button.

#include "browserstate.h"

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace vty::tree {

class frmEdit : public QDialog {
    Q_OBJECT
public:
    explicit frmEdit(QWidget* parent = nullptr);

    QPlainTextEdit* txtText() const { return m_text; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }
    // The outcome of the last use: the text after OK, nothing otherwise.
    const std::optional<QString>& result() const { return m_result; }
    // What OK does with the text before the dialog closes: false keeps the
    // dialog open with the text. None: OK closes it at once.
    void setSave(DescriptionEditor::Save save) { m_save = std::move(save); }

    // Control positions in twips for a client area of ‹width› × ‹height›
    // twips; a text box that would get no room keeps its place.
    struct Layout {
        int textLeft, textTop, textWidth, textHeight;
        int cancelLeft, okLeft, buttonTop, buttonWidth, buttonHeight;
        bool placeText;
    };
    static Layout layoutFor(int width, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* m_text;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    std::optional<QString> m_result;
    DescriptionEditor::Save m_save;
};

// The description editor that shows frmEdit modally over ‹owner›.
class DialogDescriptionEditor final : public DescriptionEditor {
public:
    explicit DialogDescriptionEditor(QWidget* owner) : m_owner(owner) {}
    std::optional<QString> edit(const QString& caption, const QString& text, const Save& save) override;

private:
    QWidget* m_owner;
};

} // namespace vty::tree
