#pragma once
// The browser windows' environment in the program: the database object, the
// view table, the options record and the database options, the texts and
// language and the error handler of the session in force.
#include "browserenvironment.h"

namespace vty::tree {

class ServicesBrowserEnvironment : public BrowserEnvironment {
public:
    std::shared_ptr<vty::dao::Database> database() const override;
    std::optional<services::ViewRow> treeType(int t) const override;
    BrowserOptions options() const override;
    ui::Language uiLanguage() const override;
    QString getText(const QString& german) const override;
    void reportError(const QString& tag, int number, const QString& description) override;
    void localise(QWidget* window) override;
};

// Puts the services' environment in force for the browser windows.
void useServicesEnvironment();

} // namespace vty::tree
