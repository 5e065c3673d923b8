#pragma once
// The registry of open windows ("the loaded forms"). Every window of the
// program that other windows may look for registers itself when it is
// created; it leaves the registry when it is destroyed. A hidden window stays
// registered (it is still loaded).
//
// A window's form name is its Qt object name ("frmExplorer", ...). What a
// window offers the others is a typed interface (windowkinds.h, mainframe.h)
// that the window class inherits beside QWidget; callers find the window here
// and cast it with formAs<Interface>().
//
//   class frmExplorer : public QWidget, public vty::windows::BrowserWindow { ... };
//   frmExplorer::frmExplorer() { setObjectName(kFrmExplorer); OpenWindows::instance().add(this); }
//   frmExplorer::~frmExplorer() { OpenWindows::instance().remove(this); }
//
// A window whose destructor may run while others walk the registry removes
// itself at the start of its destructor, as above; otherwise the destroyed
// signal of QObject removes it.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace vty::windows {

// The interface T of a window, or nullptr when the window does not offer it.
template <class T>
T* formAs(QWidget* form)
{
    return form ? dynamic_cast<T*>(form) : nullptr;
}

class OpenWindows {
public:
    // The program's registry.
    static OpenWindows& instance();

    // Registers a window (its object name must be its form name). Adding a
    // window twice keeps one entry.
    void add(QWidget* form);
    // Takes a window out; unknown windows are ignored.
    void remove(QWidget* form);

    // All registered windows in the order they were loaded.
    QList<QWidget*> forms() const;
    // The windows of one form name (exact comparison), in load order.
    QList<QWidget*> forms(const QString& formName) const;
    // The windows of one form name that offer the interface T.
    template <class T>
    QList<T*> formsAs(const QString& formName) const
    {
        QList<T*> result;
        for (QWidget* form : forms(formName))
            if (T* typed = formAs<T>(form))
                result.append(typed);
        return result;
    }
    // The first window of a form name, or nullptr.
    QWidget* first(const QString& formName) const;
    bool isLoaded(const QString& formName) const { return first(formName) != nullptr; }

    // The next instance number among windows of a form name: 1 + the largest
    // number that tagOf() gives for them (1 when none has one). Windows for
    // which accept() is false are passed over (e.g. another tree type).
    int nextTag(const QString& formName, const std::function<int(QWidget*)>& tagOf,
                const std::function<bool(QWidget*)>& accept = {}) const;

    // Unloads a window: the MDI sub-window holding it (or the window itself)
    // is closed, which runs the window's own unload handling, and deleted at
    // once.
    static void unload(QWidget* form);
    // Unloads every registered window whose form name, in capitals, is not
    // one of the given names. The one way windows are closed in bulk: when
    // the database closes and when the program ends.
    void unloadAllExcept(const QStringList& formNames);

private:
    QList<QPointer<QWidget>> m_forms;
};

} // namespace vty::windows
