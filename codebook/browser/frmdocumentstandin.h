#pragma once
// Stand-in for the description window until it is built: it knows its tree
// type (0 for the database description), its instance number and the
// position of the entry it was asked to show, and keeps the count of open
// description windows per tree type.
#include <QWidget>

class QLabel;

namespace vty::browser {

class frmDocument : public QWidget {
    Q_OBJECT
public:
    explicit frmDocument(QWidget* parent = nullptr);
    ~frmDocument() override;

    int ltreetype = 0;
    bool bIsStudy = false;
    QString Tag;

    // "first", "previous", "next", "same", or a number of entries after the first.
    void FillDescriptionForm(const QString& position, bool fillList);
    QString position() const { return m_position; }
    void Form_Resize() {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void unload();
    QLabel* m_text = nullptr;
    QString m_position = QStringLiteral("first");
    bool m_unloaded = false;
};

} // namespace vty::browser
