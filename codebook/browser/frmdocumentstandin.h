#pragma once
// Stand-in for the description window until it is built: it knows its tree
// type (0 for the database description), its instance number and the
// position of the entry it was asked to show, and keeps the count of open
// description windows per tree type.
#include "windowkinds.h"

#include <QWidget>

class QLabel;
class QTextEdit;

namespace vty::browser {

class frmDocument : public QWidget, public vty::windows::DescriptionWindow {
    Q_OBJECT
public:
    explicit frmDocument(QWidget* parent = nullptr);
    ~frmDocument() override;

    int ltreetype() const override { return m_treeType; }
    QString Tag() const override { return m_tag; }
    QTextEdit* txtText() override { return m_text; }
    void setFixedFontButton(bool) override {}
    // The caption in the UI language: the database description, or the
    // description name of its tree type and its instance number.
    void refreshTexts() override;
    bool bIsStudy = false;
    void setTreeType(int treeType) { m_treeType = treeType; }
    void setTag(const QString& tag) { m_tag = tag; }

    // "first", "previous", "next", "same", or a number of entries after the first.
    void FillDescriptionForm(const QString& position, bool fillList);
    QString position() const { return m_position; }
    void Form_Resize() {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void unload();
    QTextEdit* m_text = nullptr;
    int m_treeType = 0;
    QString m_tag;
    QString m_position = QStringLiteral("first");
    bool m_unloaded = false;
};

} // namespace vty::browser
