/*
 * Keeps the registry of open windows, in the order they were added, and closes them. Entries are
 * QPointers, so a destroyed window reads as null and is skipped; its destroyed signal then clears
 * the entry.
 */
#include "openwindows.h"

#include <QMdiSubWindow>
#include <algorithm>

namespace vty::windows {

OpenWindows& OpenWindows::instance()
{
    static OpenWindows registry;
    return registry;
}

void OpenWindows::add(QWidget* form)
{
    if (!form)
        return;
    // A second entry would list the window twice and connect its signal again.
    for (const QPointer<QWidget>& known : m_forms)
        if (known == form)
            return;
    m_forms.append(form);
    QObject::connect(form, &QObject::destroyed, form, [this, form] { remove(form); });
}

void OpenWindows::remove(QWidget* form)
{
    m_forms.removeIf([form](const QPointer<QWidget>& known) { return known.isNull() || known.data() == form; });
}

QList<QWidget*> OpenWindows::forms() const
{
    QList<QWidget*> result;
    for (const QPointer<QWidget>& form : m_forms)
        if (form)
            result.append(form.data());
    return result;
}

QList<QWidget*> OpenWindows::forms(const QString& formName) const
{
    QList<QWidget*> result;
    for (QWidget* form : forms())
        if (form->objectName() == formName)
            result.append(form);
    return result;
}

QWidget* OpenWindows::first(const QString& formName) const
{
    const QList<QWidget*> found = forms(formName);
    return found.isEmpty() ? nullptr : found.first();
}

int OpenWindows::nextTag(const QString& formName, const std::function<int(QWidget*)>& tagOf,
                         const std::function<bool(QWidget*)>& accept) const
{
    int next = 1;
    for (QWidget* form : forms(formName)) {
        if (accept && !accept(form))
            continue;
        // One above the highest tag of the accepted windows: tags 1 and 4 give 5. An empty accept
        // takes every window of that name.
        next = std::max(next, tagOf(form) + 1);
    }
    return next;
}

void OpenWindows::unload(QWidget* form)
{
    if (!form)
        return;
    // Closing may already delete the window; the QPointer is then null and the delete below does
    // nothing.
    QPointer<QWidget> outer = form;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()); sub && sub->widget() == form)
        outer = sub;
    // Taken out first, so that code run by the close no longer finds it in the registry.
    instance().remove(form);
    // The window's own unload handling runs; it is unloaded all the same.
    outer->close();
    delete outer.data();
}

void OpenWindows::unloadAllExcept(const QStringList& formNames)
{
    // Case is ignored here, unlike in forms(formName).
    QStringList kept;
    for (const QString& name : formNames)
        kept.append(name.toUpper());
    for (QWidget* form : forms())
        if (!kept.contains(form->objectName().toUpper()))
            unload(form);
}

} // namespace vty::windows
