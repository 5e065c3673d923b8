/*
 * Lets the user split entries between two list boxes and hands back the right one as an item list.
 * The constructor fills both lists and wires buttons and double-clicks to the click methods;
 * pick() runs the dialog modally and returns m_result, which cmdOK_Click fills. Moves work on the
 * entries' texts: moveSelected reads both lists, has moveEntries change the copies and fills the
 * lists anew.
 */
#include "frmmultistudies.h"

#include "language.h"
#include "windowplacement.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vty::printctl {

frmMultiStudies::frmMultiStudies(const QString& caption, const PickerLists& lists, qint32 language,
                                 QWidget* parent)
    : QDialog(parent),
      m_available(new QListWidget(this)),
      m_chosen(new QListWidget(this)),
      m_ok(new QPushButton(QStringLiteral("OK"), this)),
      m_cancel(new QPushButton(QStringLiteral("Abbrechen"), this))
{
    setObjectName(QStringLiteral("frmMultiStudies"));
    setWindowTitle(caption);
    m_available->setObjectName(QStringLiteral("lstStudies"));
    m_chosen->setObjectName(QStringLiteral("lstSelectedStudies"));
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QListWidget* list : {m_available, m_chosen}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setMinimumSize(160, 170);
    }
    m_available->addItems(lists.available);
    m_chosen->addItems(lists.chosen);

    auto* add = new QPushButton(QStringLiteral(">>"), this);
    add->setObjectName(QStringLiteral("cmdAdd"));
    auto* remove = new QPushButton(QStringLiteral("<<"), this);
    remove->setObjectName(QStringLiteral("cmdRemove"));
    // Neither Enter nor Escape presses a button.
    for (QPushButton* button : {add, remove, m_ok, m_cancel})
        button->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_available, 0, 0);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(add);
    arrows->addWidget(remove);
    arrows->addStretch();
    grid->addLayout(arrows, 0, 1);
    grid->addWidget(m_chosen, 0, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 1, 0, 1, 3);

    connect(add, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    // The item double-clicked is not passed on: what moves is the selection, which may hold
    // further entries.
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { cmdAdd_Click(); });
    connect(remove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(m_chosen, &QListWidget::itemDoubleClicked, this, [this] { cmdRemove_Click(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    SetCaptions(language);
}

void frmMultiStudies::SetCaptions(qint32 language)
{
    m_cancel->setText(ui::byDialogLanguage(language, QStringLiteral("Cancel"), QStringLiteral("Abbrechen")));
}

void frmMultiStudies::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred here and not in the constructor, since the window has its laid-out size by the time
    // it is shown.
    ui::centreOnScreen(*this);
    if (m_available->count() > 0) {
        m_available->setCurrentRow(0);
        m_available->setFocus();
    }
}

std::optional<QString> frmMultiStudies::pick()
{
    // Closing the window or pressing Escape does not pass through cmdCancel_Click; emptied here,
    // the result of an earlier OK cannot come back.
    m_result.reset();
    exec();
    return m_result;
}

void frmMultiStudies::moveSelected(QListWidget& from, QListWidget& to)
{
    QStringList source;
    // Rows are noted in ascending order and count in the list as it was before the move: with A,
    // B, C and A and C selected, they are 0 and 2.
    QList<int> selected;
    for (int row = 0; row < from.count(); ++row) {
        source << from.item(row)->text();
        if (from.item(row)->isSelected())
            selected << row;
    }
    QStringList target;
    for (int row = 0; row < to.count(); ++row)
        target << to.item(row)->text();
    moveEntries(source, target, selected);
    // The refill keeps texts and nothing else: item data would be lost, and no entry is selected
    // afterwards, so a second press moves nothing until the user selects again.
    from.clear();
    from.addItems(source);
    to.clear();
    to.addItems(target);
}

void frmMultiStudies::cmdAdd_Click() { moveSelected(*m_available, *m_chosen); }

void frmMultiStudies::cmdRemove_Click() { moveSelected(*m_chosen, *m_available); }

void frmMultiStudies::cmdOK_Click()
{
    // Reads the right list before accept(), which ends the exec() that pick() waits in.
    m_result = itemListOf(chosenEntries());
    accept();
}

void frmMultiStudies::cmdCancel_Click()
{
    m_result.reset();
    reject();
}

QStringList frmMultiStudies::availableEntries() const
{
    QStringList entries;
    for (int row = 0; row < m_available->count(); ++row)
        entries << m_available->item(row)->text();
    return entries;
}

QStringList frmMultiStudies::chosenEntries() const
{
    QStringList entries;
    for (int row = 0; row < m_chosen->count(); ++row)
        entries << m_chosen->item(row)->text();
    return entries;
}

} // namespace vty::printctl
