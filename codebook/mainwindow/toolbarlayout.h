#pragma once
// The layout of the main window's toolbar for a view table: the buttons in
// order with their keys, pictures and tool tips, and the index table that
// finds a button by its key.
#include "dboptions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

namespace vty::mainwindow {

using services::ViewRow;

struct ToolbarButton {
    bool separator = false;
    QString key;      // "" for a separator
    int picture = 0;  // 1..34, 0 for a separator
    QString toolTip;  // in the UI language
    bool checkable = false;
    bool pressed = false;
};

struct ToolbarLayout {
    QList<ToolbarButton> buttons;
    // 1-based index of each key's button; 0 (absent) when there is none.
    QHash<QString, int> indexOfKey;
    // c = 4 + N + D
    int c = 0;

    int index(const QString& key) const { return indexOfKey.value(key, 0); }
    QStringList keys() const; // "|" for separators, for tests and traces
};

struct ToolbarInputs {
    QList<ViewRow> views; // the rows of the tree types 1..NumberOfFrmExplorers
    ui::Language uiLanguage = ui::Language::German;
    bool showCards = false;
    bool englishLanguage = false;
    std::function<QString(const QString&)> getText; // German text -> UI text
};

ToolbarLayout buildToolbarLayout(const ToolbarInputs& inputs);

// The tool tip of a fixed key through the text lookup ("" for the
// view-table keys).
QString fixedToolTip(const QString& key, const std::function<QString(const QString&)>& getText);

// The tree type n of "EXPLn" / "DESCn" (0 when the key is not one).
int viewKeyNumber(const QString& key, const QString& prefix);

} // namespace vty::mainwindow
