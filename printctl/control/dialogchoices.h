#pragma once
// The platform's common dialogs as the report dialog uses them: the
// open-file dialog (database and logo) and the colour dialog. Tests put a
// scripted chooser in force; the program uses Qt's dialogs.

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace vty::printctl {

struct FileChoice {
    QString filter;        // Qt's name filters, ";;" between them
    QString selectedFilter; // the filter the dialog opens with
    QString folder;        // where it opens
};

class ChoiceDialogs {
public:
    virtual ~ChoiceDialogs() = default;
    // The chosen file, nothing when the user cancelled.
    virtual std::optional<QString> openFile(QWidget* owner, const FileChoice& choice) = 0;
    // The chosen colour, nothing when the user cancelled. The dialog opens
    // at ‹initial› with its custom colours black.
    virtual std::optional<QColor> color(QWidget* owner, const QColor& initial) = 0;
};

// The dialogs in force: Qt's, unless a ScopedChoiceDialogs put others in
// force.
ChoiceDialogs& choiceDialogs();

class ScopedChoiceDialogs {
public:
    explicit ScopedChoiceDialogs(ChoiceDialogs& dialogs);
    ~ScopedChoiceDialogs();
    ScopedChoiceDialogs(const ScopedChoiceDialogs&) = delete;
    ScopedChoiceDialogs& operator=(const ScopedChoiceDialogs&) = delete;

private:
    ChoiceDialogs* m_previous;
};

} // namespace vty::printctl
