/*
 * Fills the four panels of the main window's status bar and keeps them current. The constructor
 * creates the labels and a one-second clock, which rewrites the date and time and, while a
 * database is open, its name. Text is built in the interface language at each call, so a switch of
 * language shows when a panel is next written.
 */
#include "statuspanels.h"

#include "interfacelanguage.h"
#include "mainservices.h"

#include <QDateTime>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace vty::mainwindow {

StatusPanels::StatusPanels(QStatusBar& bar, MainServices& services) : m_services(services)
{
    bar.setObjectName(QStringLiteral("sbStatusbar"));
    for (int i = 0; i < 4; ++i) {
        // The bar owns the labels and the clock; this class only points to them, so its methods
        // must not be called once the bar is gone.
        m_panels[i] = new QLabel(&bar);
        m_panels[i]->setObjectName(QStringLiteral("sbStatusbarPanel%1").arg(i + 1));
        m_panels[i]->setProperty("vtyNoLocalise", true);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        // Only the second panel stretches, so the database path gets the spare width.
        bar.addPermanentWidget(m_panels[i], i == 1 ? 1 : 0);
    }
    // Panels 3 and 4 keep the current date and time, and panel 2 names the
    // open database where it lies now.
    auto* clock = new QTimer(&bar);
    clock->setObjectName(QStringLiteral("tmrStatusClock"));
    // The connection ends with the bar, but the lambda uses this: the StatusPanels object must
    // live as long as the bar's clock can tick.
    QObject::connect(clock, &QTimer::timeout, &bar, [this] {
        showDateAndTime();
        // With no open database the tick leaves panel 2 alone, so the text from
        // showDatabase(false) stays, in the language it was written in, until the next call.
        if (m_services.databaseState() == 1)
            showDatabase(true);
    });
    clock->start(1000);
    // Without this call both panels would stay empty until the first tick, a second later.
    showDateAndTime();
}

void StatusPanels::showVersion()
{
    m_panels[0]->setText(QStringLiteral("Version: ") + m_services.programVersion());
}

void StatusPanels::showDatabase(bool open)
{
    const bool german = m_services.uiLanguage() == ui::Language::German;
    if (!open) {
        m_panels[1]->setText(german ? QStringLiteral("Keine Datenbankdateiauswahl") : QStringLiteral("No Database selected"));
        return;
    }
    using Standing = MainServices::DatabasePlace::Standing;
    const MainServices::DatabasePlace place = m_services.databasePlace();
    // Stays empty for a file at its name, so that only a replaced or vanished file gets a note
    // after its path.
    QString standing;
    switch (place.standing) {
    case Standing::AtItsName: break;
    case Standing::Replaced:
        standing = german ? QStringLiteral(" (von einem anderen Programm ersetzt)") : QStringLiteral(" (replaced by another program)");
        break;
    case Standing::Gone: standing = german ? QStringLiteral(" (nicht mehr da)") : QStringLiteral(" (no longer there)"); break;
    }
    m_panels[1]->setText((german ? QStringLiteral("Aktuelle Datenbank: ") : QStringLiteral("Current Database: ")) + place.name + standing);
}

// In the forms of the interface language, not of the machine's locale.
void StatusPanels::showDateAndTime()
{
    const QLocale locale = ui::interfaceLocale(ui::qtLanguage(m_services.uiLanguage()));
    const QDateTime now = QDateTime::currentDateTime();
    m_panels[2]->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_panels[3]->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

QString StatusPanels::text(int panel) const
{
    return m_panels[panel - 1]->text();
}

// Text set on panel 3 or 4 lasts only until the next tick, as it does on panel 2 while a database
// is open; panel 1 is not touched by the clock and suits messages.
void StatusPanels::setText(int panel, const QString& text)
{
    m_panels[panel - 1]->setText(text);
}

} // namespace vty::mainwindow
