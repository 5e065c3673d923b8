#pragma once
// The controls of a window as the control texts of the system database
// address them: the window a control belongs to (child windows inside the
// frame are windows of their own), the index of a control-array element,
// and the controls the localisation leaves alone.
#include <QList>
#include <QObject>
#include <QWidget>
#include <optional>

namespace vty::services {

// A control with the dynamic property "vtyNoLocalise" set gets no text.
bool noLocalise(const QObject* object);
// The index of a control-array element (dynamic property "ctrlIndex").
std::optional<int> arrayIndex(const QObject* object);
// The window a control belongs to: its nearest window or "frm..." parent.
const QWidget* owningForm(const QWidget* widget);

// The controls of type T that belong to the window itself and take texts.
template <typename T>
QList<T*> localisedControlsOf(QWidget* form)
{
    QList<T*> owned;
    for (T* control : form->findChildren<T*>())
        if (owningForm(control) == form && !noLocalise(control))
            owned << control;
    return owned;
}

} // namespace vty::services
