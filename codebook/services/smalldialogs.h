#pragma once
// The small windows of the application services: the welcome dialog with the
// language choice, the wait window shown while the main window comes up, the
// about box and the progress window of long work (tree edits, taking over
// Jet files).
#include "fittedpath.h"
#include "language.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vty::services {

class frmSplash : public QDialog {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    QCheckBox* chkSys() const { return m_chkSys; }
    QPushButton* cmdLanguage(int index) const { return m_cmdLanguage[index]; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void languageChosen(ui::Language language);
    QPushButton* m_cmdLanguage[2] = {};
    QCheckBox* m_chkSys = nullptr;
};

class frmStatus : public QWidget {
    Q_OBJECT
public:
    explicit frmStatus(QWidget* parent = nullptr);
    QString info() const;

private:
    QLabel* m_lblInfo = nullptr;
};

// The one wait window: shown by the welcome dialog, closed by the main
// window's first activation.
void showStatusWindow();
void closeStatusWindow();
frmStatus* statusWindow(); // nullptr when not loaded

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    static QString webAddress();

    // Opens a file or address with its associated program.
    static bool ShellExec(const QString& target);
    // The system-information program is not available on this platform.
    static void StartSysInfo();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class frmProcess : public QDialog {
    Q_OBJECT
public:
    explicit frmProcess(QWidget* parent = nullptr);
    QLabel* lblStatus() const { return m_lblStatus; }
    // The room its status text stands in: two lines, wrapped at the
    // label's width.
    vty::ui::TextRoom statusRoom() const;
    QProgressBar* pgbProgress() const { return m_pgbProgress; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

    // Work that can be stopped shows a Cancel button beside the bar and
    // keeps the other windows from input while it runs; other work shows
    // none. Call before show(); it forgets an earlier press.
    void setCancellable(bool cancellable);
    bool isCancellable() const { return m_cancellable; }
    // True once Cancel was pressed.
    bool cancelPressed() const { return m_cancelPressed; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // It stands centred over the window the work belongs to (the window the
    // user works in when it shows), wherever the window system would put it.
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_lblStatus = nullptr;
    QProgressBar* m_pgbProgress = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    bool m_cancellable = false;
    bool m_cancelPressed = false;
};

// The one shared progress window, created on first use.
frmProcess& processWindow();
// Unloads it when the work is done.
void unloadProcessWindow();

} // namespace vty::services
