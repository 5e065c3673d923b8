#pragma once
// The text of a box: of the program's message boxes and input boxes and of
// the print engine's own. The box sets it in lines itself (boxlines.h) at
// the width it gives it: a word wider than a line is broken; a file the
// text names stands on one line, fitted to it where it is longer (its
// folder, and where needed its name, shortened in the middle with "…"),
// and whole in the tip. Where its lines are taller than the room the box
// has for them, they scroll in that room, the scroll bar beside them.
//
// The text takes the keys by Tab or a click, as a read-only text does, and
// shows it with a focus frame: Page Down and Page Up, the arrows, Home and
// End scroll it, so that the keys alone read it to its end.
//
// The text stays as it was said: a user selects it with the mouse (a
// double click selects a word) and copies it with Ctrl+C or the context
// menu (the whole text where nothing is selected); a copy that takes in a
// fitted path takes the whole path.
#include "boxlines.h"

#include <QScrollArea>
#include <QStringList>

namespace vty::ui {

class BoxText final : public QScrollArea {
    Q_OBJECT

public:
    // How large the part is once its text is set in lines.
    enum class Extent {
        Lines, // as large as its lines, up to its room
        Room,  // its whole room, whatever its lines take
    };

    explicit BoxText(QWidget* parent = nullptr);

    // The text and the file it names, as it stands there (none: empty).
    void setText(const QString& text, const QString& file = {});
    // Sets the text in lines no wider than ‹room› and takes its size
    // (‹extent›). Where the lines are taller than the room they scroll, the
    // scroll bar beside them: they keep their width where the room has
    // space for both, else they leave the bar its width.
    void fitInto(QSize room, Extent extent = Extent::Lines);

    // The width the text takes where no line ends but its own.
    int unbrokenWidth() const;

    const QString& text() const { return m_said; }
    // The text as it stands: its file's path fitted to its line.
    const QString& shownText() const { return m_shown; }
    // Each line as it stands, without its line end.
    QStringList lines() const;
    // The span of the file's path in the shown text (empty: none).
    TextSpan shownFile() const { return m_shownFile; }
    bool scrolls() const;

    // The part of the text that is selected, as it was said.
    QString selectedText() const;
    void selectAll();
    // Puts the selected text, or the whole text where nothing is
    // selected, on the clipboard.
    void copy() const;

    // The widget the lines are drawn in, and where a position of the
    // shown text stands in it (the left of the character there, at the
    // middle of its line).
    QWidget* lineView() const;
    QPoint pointAt(qsizetype shownPosition) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class BoxTextLines;

    // How a key scrolls the lines.
    enum class Step { LineUp, LineDown, PageUp, PageDown };
    // Where the view's top goes for the step, by whole lines, so that no
    // line is passed over without having been seen whole.
    int topAfter(Step step) const;

    // A position in the shown text as a position in the text as said; a
    // fitted path counts whole: a selection's start in it goes to the
    // path's start, its end to the path's end.
    qsizetype saidPosition(qsizetype shown, bool isEnd) const;
    void select(qsizetype anchor, qsizetype position);

    QString m_said;
    QString m_file;
    qsizetype m_fileAt = -1; // in the text as said
    QString m_shown;
    TextSpan m_shownFile;
    std::vector<TextSpan> m_lines;
    qsizetype m_anchor = 0; // the selection, in the shown text
    qsizetype m_position = 0;
};

} // namespace vty::ui
