#include "printericon.h"

#include <QPainter>
#include <QPixmap>

namespace vty::ui {

QIcon printerIcon()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(50, 50, 50));
    painter.setBrush(Qt::white);
    painter.drawRect(4, 1, 7, 5);   // the paper going in
    painter.setBrush(QColor(150, 150, 150));
    painter.drawRect(1, 6, 13, 6);  // the body
    painter.setBrush(Qt::white);
    painter.drawRect(4, 10, 7, 5);  // the page coming out
    painter.end();
    return QIcon::fromTheme(QStringLiteral("document-print"), QIcon(picture));
}

} // namespace vty::ui
