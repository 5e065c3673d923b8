#pragma once
// The tree edits in the browser windows: the Edit menu's new-entry, rename,
// description, delete and position commands on the active browser window,
// and dragging variables and nodes between the trees and lists of the open
// browser windows (left button copies, right button moves).

#include "dropcontroller.h"
#include "explorertreewindows.h"

#include <QObject>

namespace vty::browser {

class frmExplorer;

// A browser window as a drop reads it.
class ExplorerDropSite final : public DropSite {
public:
    explicit ExplorerDropSite(const frmExplorer& window) : m_window(window) {}
    DropWindow window() const override;
    std::vector<QString> chainOf(const QString& key) const override;
    QString nodeText(const QString& key) const override;
    tree::SubtreeNode subtree(const QString& key) const override;

private:
    const frmExplorer& m_window;
};

// Mouse moves over a browser window's tree and list start drags; drops on
// them are carried out.
class ExplorerDragHook final : public QObject {
    Q_OBJECT
public:
    explicit ExplorerDragHook(frmExplorer& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void dropOn(DropOn on, QWidget* source, QPoint position);
    void highlight(const QString& key);

    frmExplorer& m_window;
    QString m_highlighted;
};

// Sets the Edit menu's tree edits among the window openers and hooks drag
// and drop into every browser window that opens from now on. Called once at
// start-up, after the browser windows are installed.
void installTreeEdits();

} // namespace vty::browser
