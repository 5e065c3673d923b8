// vty-ctrltexts: maintenance of the control texts of the system database.
//
//   vty-ctrltexts update <Vy.mdb>          copies English texts from tblstatneu into tblStat
//   vty-ctrltexts export <form> [<file>]   writes the texts of a window of the services
//
// The windows the export knows: frmSplash, frmAbout, frmProcess, frmStatus.
#include "ctrlprops.h"
#include "smalldialogs.h"

#include "messagebox.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

// The boxes of the maintenance operations become lines on the console.
class ConsoleMessages final : public vty::ui::MessageService {
public:
    vty::ui::MsgBoxResult showMessage(const vty::ui::MessageBoxRequest& request) override
    {
        std::printf("%s\n", qPrintable(request.text));
        return request.defaultAnswer();
    }
    std::optional<QString> askText(const vty::ui::InputBoxRequest&) override { return std::nullopt; }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    ConsoleMessages console;
    vty::ui::ScopedMessageService messages(console);
    using namespace vty::services;
    if (args.size() >= 3 && args[1] == QLatin1String("update")) {
        CCtrl ctrl;
        ctrl.setDatabaseName(args[2]);
        const int updated = ctrl.UpdateTblStat();
        if (ctrl.Status() != 0) {
            std::fprintf(stderr, "%s\n", qPrintable(ctrl.ErrorMessage()));
            return 1;
        }
        std::printf("%d rows updated\n", updated);
        return 0;
    }
    if (args.size() >= 3 && args[1] == QLatin1String("export")) {
        std::unique_ptr<QWidget> form;
        if (args[2] == QLatin1String("frmSplash"))
            form = std::make_unique<frmSplash>();
        else if (args[2] == QLatin1String("frmAbout"))
            form = std::make_unique<frmAbout>();
        else if (args[2] == QLatin1String("frmProcess"))
            form = std::make_unique<frmProcess>();
        else if (args[2] == QLatin1String("frmStatus"))
            form = std::make_unique<frmStatus>();
        if (!form) {
            std::fprintf(stderr, "unknown window %s\n", qPrintable(args[2]));
            return 2;
        }
        CCtrl ctrl;
        ctrl.setCurrentForm(form.get());
        if (args.size() >= 4)
            ctrl.setFileName(args[3]);
        ctrl.WriteCtrlProps();
        if (ctrl.Status() != 0) {
            std::fprintf(stderr, "%s\n", qPrintable(ctrl.ErrorMessage()));
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: vty-ctrltexts update <Vy.mdb> | export <form> [<file>]\n");
    return 2;
}
