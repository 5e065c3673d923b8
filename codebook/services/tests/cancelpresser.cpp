/*
 * Checks the top-level windows at each timer tick and clicks Cancel in every visible progress
 * window.
 */
#include "cancelpresser.h"

#include "smalldialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

CancelPresser::CancelPresser(int intervalMilliseconds)
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* process = qobject_cast<vty::services::frmProcess*>(window);
            if (!process || !process->isVisible())
                continue;
            // Text and state are noted before the click, so they describe the window as it stood
            // beforehand.
            m_seenText = process->lblStatus()->text();
            m_sawCancel = process->cmdCancel()->isVisible() && process->isModal();
            process->cmdCancel()->click();
        }
    });
    m_timer.start(intervalMilliseconds);
}
