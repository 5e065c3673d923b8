// The analysis results' hand-over to a real print control: every value
// arrives in the control's property of that name, with the control's type,
// and a control that is gone is left alone.
#include "printerctl.h"
#include "resultprintcontrol.h"

#include "classregistry.h"
#include "latebinding.h"
#include "messagebox.h"
#include "scriptedmessageservice.h"

#include <QApplication>

#include <gtest/gtest.h>
#include <memory>

using vty::mainwindow::PrinterControlHandOver;
using vty::registry::propertyByName;

// The setters take plain ints and doubles, so this also checks the conversions on the way: values
// go in through the hand-over and are read back from the control by property name, type and value
// apart.
TEST(ResultPrintHandOver, EveryValueReachesTheControlsPropertyOfThatName)
{
    vty::printctl::PrinterCTL control;
    PrinterControlHandOver handOver(&control);
    handOver.setDatabaseFile(QStringLiteral("/data/Studien.trvx"));
    handOver.setReportType(7);
    handOver.setReportFontSize(11);
    handOver.setPageNumberLocation(2);
    handOver.setDateLocation(1);
    handOver.setTableFontName(QStringLiteral("Liberation Sans"));
    handOver.setOrientation(2);
    handOver.setPaperSize(9);
    handOver.setTableZoom(0.75);
    handOver.setGraphZoom(1.25);
    handOver.setTableRawString(QStringLiteral("raw table"));
    // The length is given because the first byte is zero: taken as a C string this literal would
    // end at once and nothing would be left to compare. The byte 0xff is no valid UTF-8, so a
    // detour through text would show.
    handOver.setGraphRawString(QByteArray("\x00\x01\xff", 3));
    handOver.setLanguage(vty::ui::Language::English);

    struct Expected {
        const char* property;
        QVariant value;
    };
    // The QVariant types are part of the expectation: 7 goes in as an int and has to come out as
    // qint16, while PaperSize comes out as qint32. 0.75 and 1.25 are exact in both float and
    // double, so the zooms compare without a tolerance. English arrives as 1.
    const Expected expected[] = {
        {"DatabaseFile", QStringLiteral("/data/Studien.trvx")},
        {"ReportType", QVariant::fromValue<qint16>(7)},
        {"ReportFontSize", QVariant::fromValue<qint16>(11)},
        {"PageNumberLocation", QVariant::fromValue<qint16>(2)},
        {"DateLocation", QVariant::fromValue<qint16>(1)},
        {"TableFontName", QStringLiteral("Liberation Sans")},
        {"Orientation", QVariant::fromValue<qint16>(2)},
        {"PaperSize", QVariant::fromValue<qint32>(9)},
        {"TableZoom", QVariant::fromValue<float>(0.75f)},
        {"GraphZoom", QVariant::fromValue<float>(1.25f)},
        {"TableRawString", QStringLiteral("raw table")},
        {"GraphRawString", QByteArray("\x00\x01\xff", 3)},
        {"Language", QVariant::fromValue<qint16>(1)},
    };
    for (const Expected& e : expected) {
        const QVariant actual = propertyByName(control, QString::fromLatin1(e.property));
        // The type needs its own check because QVariant's == converts between numeric types: an
        // int 7 would equal a qint16 7.
        EXPECT_EQ(actual.metaType(), e.value.metaType()) << e.property;
        EXPECT_EQ(actual, e.value) << e.property;
    }
}

TEST(ResultPrintHandOver, AControlThatIsGoneIsLeftAlone)
{
    // Whatever the hand-over is asked once its control is gone: no error,
    // no box, no window, no warning, and no other control is touched.
    vty::ui::ScriptedMessageService messages;
    const vty::ui::ScopedMessageService answering(messages);
    vty::printctl::PrinterCTL bystander;
    const QVariant bystanderType = propertyByName(bystander, QStringLiteral("ReportType"));
    // Counted once the bystander exists and before the control is made, so neither of them shifts
    // the comparison at the end.
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();
    QStringList warnings;
    // Qt takes a plain function pointer as message handler, so the lambda can't capture the local
    // list. It reaches it through this static pointer.
    static QStringList* caught = nullptr;
    caught = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            *caught << text;
    });

    auto control = std::make_unique<vty::printctl::PrinterCTL>();
    PrinterControlHandOver handOver(control.get());
    // The hand-over got a raw pointer and isn't told of the deletion. It has to notice by itself
    // before each of the calls below.
    control.reset();
    EXPECT_NO_THROW({
        handOver.setReportType(7);
        handOver.setTableRawString(QStringLiteral("raw table"));
        handOver.setLanguage(vty::ui::Language::German);
        handOver.Preview();
        handOver.PrintIt();
    });
    // Run while the handler is still installed, so that a window or warning that was merely queued
    // is counted too.
    QCoreApplication::processEvents();

    qInstallMessageHandler(previous);
    caught = nullptr;
    EXPECT_TRUE(messages.boxes().isEmpty());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore.size());
    EXPECT_EQ(warnings, QStringList());
    EXPECT_EQ(propertyByName(bystander, QStringLiteral("ReportType")), bystanderType);
}

// The print control of the analysis is shared by the whole program. First a creator that yields
// null leaves it empty with a reason, then a working one fills it.
TEST(ResultPrintHandOver, WithoutTheControlPrintingIsUnavailableForTheRegistrysReason)
{
    QObject owner;
    vty::registry::ClassRegistry failing;
    failing.registerClass(QStringLiteral("PrinterVTY.PrinterCTL"), [](QObject*) -> QObject* { return nullptr; });
    EXPECT_EQ(vty::mainwindow::installResultPrintControl(&owner, failing), nullptr);
    EXPECT_EQ(vty::analysis::resultPrintControl().control, nullptr);
    EXPECT_EQ(vty::analysis::resultPrintControl().unavailableBecause,
              QStringLiteral("The class PrinterVTY.PrinterCTL could not create an object"));

    vty::registry::ClassRegistry withControl;
    withControl.registerClass(QStringLiteral("PrinterVTY.PrinterCTL"),
                              [](QObject* parent) -> QObject* { return new vty::printctl::PrinterCTL(qobject_cast<QWidget*>(parent)); });
    QWidget window;
    QObject* control = vty::mainwindow::installResultPrintControl(&window, withControl);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->objectName(), QStringLiteral("PrinterCTL1"));
    EXPECT_EQ(control->parent(), &window);
    EXPECT_NE(vty::analysis::resultPrintControl().control, nullptr);
    // Goes through the shared hand-over and is read from the control itself, which shows that the
    // two are connected.
    vty::analysis::resultPrintControl().control->setReportType(7);
    EXPECT_EQ(propertyByName(*control, QStringLiteral("ReportType")), QVariant::fromValue<qint16>(7));
    // The window on the stack deletes its child control at the end of this test, so the shared
    // hand-over is taken back first.
    vty::analysis::setResultPrintControl(nullptr);
}
