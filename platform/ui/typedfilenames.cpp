#include "typedfilenames.h"

#include "fileidentity.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace vty::ui {

namespace {

// Writes the typed name as the system reads it, from the folder the dialog
// shows: the dialog goes to the folder the name lies in and takes the name
// there, so that what it selects and hands back is that file. A name that
// needs no cleaning stays as typed, and so does a list of quoted names; one
// that names no folder the system finds stays whole, made absolute.
void cleanTypedName(QFileDialog& dialog, QLineEdit& name)
{
    const QString typed = name.text();
    if (typed.isEmpty() || typed.contains(QLatin1Char('"')))
        return;
    const QString given = QDir::isAbsolutePath(typed) ? typed : dialog.directory().path() + QLatin1Char('/') + typed;
    const QString clean = files::cleanAbsoluteName(given);
    if (clean == given)
        return;
    const QStringList parts = clean.split(QLatin1Char('/'));
    const QString folder = files::folderOf(clean);
    if (parts.contains(QStringLiteral("..")) || parts.contains(QStringLiteral(".")) || !QFileInfo(folder).isDir()) {
        name.setText(clean);
        return;
    }
    dialog.setDirectory(folder);
    name.setText(parts.constLast());
}

// Return in the name box confirms the dialog at once, before any button
// hears of it: the name is cleaned as the key arrives, then the box reads it.
class ReturnInTheNameBox final : public QObject {
public:
    ReturnInTheNameBox(QFileDialog& dialog, QLineEdit& name) : QObject(&dialog), m_dialog(dialog), m_name(name)
    {
        name.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_name && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                cleanTypedName(m_dialog, m_name);
        }
        return false;
    }

private:
    QFileDialog& m_dialog;
    QLineEdit& m_name;
};

} // namespace

void takeTypedNamesAsTheSystemReadsThem(QFileDialog& dialog)
{
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (name == nullptr || buttons == nullptr)
        return;
    new ReturnInTheNameBox(dialog, *name);
    // The button box tells a click before it tells the dialog to accept:
    // the name is in place before the dialog reads it. Its buttons are made
    // anew when the dialog's mode changes; the box stays.
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog, [&dialog, name, buttons](QAbstractButton* button) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
            cleanTypedName(dialog, *name);
    });
}

} // namespace vty::ui
