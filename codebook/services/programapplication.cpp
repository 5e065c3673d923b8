/*
 * Event delivery is handed to runUnderLastHandler as one callable and the naming of the event as
 * another, so the tag is not built before the delivery starts.
 */
#include "programapplication.h"

#include "errhandler.h"

#include <QEvent>
#include <QMetaEnum>
#include <QWidget>

namespace vty::services {

// QApplication keeps the reference to argc, so argc and argv must outlive this object.
ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    return runUnderLastHandler([&] { return QApplication::notify(receiver, event); },
                               [&] { return eventTag(receiver, event); });
}

QString eventTag(const QObject* receiver, const QEvent* event)
{
    QString owner;
    if (const auto* widget = qobject_cast<const QWidget*>(receiver))
        owner = widget->window()->objectName();
    else if (receiver)
        owner = receiver->objectName();
    // An unnamed owner falls back to the receiver's class name, and a null receiver to "Main".
    if (owner.isEmpty())
        owner = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("Main");
    const char* name = event ? QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type()) : nullptr;
    // A type without an enum key keeps its number: 1001 gives "Event1001", a null event "Event0".
    const QString what = name ? QString::fromLatin1(name) : QStringLiteral("Event%1").arg(event ? int(event->type()) : 0);
    return QLatin1Char('[') + owner + QLatin1Char('.') + what + QLatin1Char(']');
}

} // namespace vty::services
