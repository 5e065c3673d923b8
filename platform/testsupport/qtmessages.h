#pragma once
// What Qt's message channels (qWarning and the others) say while a test
// runs: a recorder in place of the handler for its life.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vty::test {

class QtMessages {
public:
    QtMessages();
    ~QtMessages();
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    // The messages said since it was made that hold `part`, in their order.
    QStringList containing(const QString& part) const;

private:
    QtMessageHandler m_previous;
};

} // namespace vty::test
