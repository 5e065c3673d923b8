// The selection page's controls and the helpers that fill and choose them.
#include "selectionpage.h"

#include "errhandler.h"
#include "messagebox.h"
#include "programinfo.h"
#include "studydatabase.h"
#include "texttable.h"
#include "analysistwips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

namespace vty::analysis {

namespace controls {

QString interfaceText(const QString& german) { return services::GetText(german); }

// Replaces the entries without telling any listener. The index is reset last because Qt makes the
// first entry current when items are added to an empty combo box.
void listNoneChosen(QComboBox* combo, const QStringList& entries)
{
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(entries);
    combo->setCurrentIndex(-1);
}

// Sets the entry silently: slots connected to the combo box do not run, so a caller that needs
// their effect has to bring it about itself.
void select(QComboBox* combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

// Measures the widest entry in the combo's own font and lets the style add its frame and arrow.
// The result depends on the entries present now, so it has to be asked again after refilling.
int twipsForEntries(const QComboBox& combo)
{
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, combo.fontMetrics().horizontalAdvance(combo.itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    const QSize needed = combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest + 2, combo.fontMetrics().height()), &combo);
    return pixelsToTwips(needed.width());
}

// Only Yes counts as consent; any other result of the box is a no.
bool yes(const QString& question)
{
    return ui::msgBox(question, ui::vbYesNo, services::programTitle()) == ui::vbYes;
}

bool ok(const QString& question)
{
    return ui::msgBox(question, ui::vbOKCancel, services::programTitle()) == ui::vbOK;
}

void tell(const QString& message)
{
    ui::msgBox(message, ui::vbOKOnly, services::programTitle());
}

namespace {

// Swallows key presses before the watched widget sees them. Mouse and wheel events still pass, so
// a choice can be made with the mouse.
class KeysRefused : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::KeyPress || QObject::eventFilter(watched, event);
    }
};

// Lets the keys through that move within the list or on to the next control, hands Delete to a
// callback and swallows the other key presses, among them letters, Return and Escape.
class ListKeysOnly : public QObject {
public:
    ListKeysOnly(QObject& owner, std::function<void()> onDelete) : QObject(&owner), m_onDelete(std::move(onDelete)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Shift:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // False passes the key on to the combo box, which then moves its entry or the focus as
            // usual.
            return false;
        case Qt::Key_Delete:
            if (m_onDelete)
                m_onDelete();
            // Delete is consumed even without a callback, so it never reaches the combo box.
            return true;
        default:
            return true;
        }
    }

private:
    std::function<void()> m_onDelete;
};

} // namespace

// The filter is a child of the combo box and is deleted with it.
void refuseKeys(QComboBox* combo)
{
    combo->installEventFilter(new KeysRefused(combo));
}

// The filter is a child of the owner, not of the combo box, so a callback that uses the owner is
// not called once the owner is gone. A second call for the same combo box would put its filter in
// front, and the earlier callback would no longer get Delete.
void chooseFromListOnly(QComboBox* combo, QObject& owner, std::function<void()> onDelete)
{
    combo->installEventFilter(new ListKeysOnly(owner, std::move(onDelete)));
}

// Reports the position of the newly checked button in the vector, so the order of the options is
// part of the contract. Checking a button from code reports it too, and the connections end with
// the owner.
void onOptionChecked(const std::vector<QRadioButton*>& options, QObject& owner, const std::function<void(int)>& chosen)
{
    for (std::size_t i = 0; i < options.size(); ++i)
        QObject::connect(options[i], &QRadioButton::toggled, &owner, [chosen, index = static_cast<int>(i)](bool on) {
            // Changing the choice toggles two buttons, one off and one on; only the one switched
            // on is reported, so there is one call per change.
            if (on)
                services::runStep([&] { chosen(index); });
        });
}

} // namespace controls

namespace {

using controls::named;

// A picker lists what the window fills in: the localisation leaves it alone.
QComboBox* picker(QWidget* parent, const QString& name)
{
    auto* combo = named<QComboBox>(parent, name);
    combo->setProperty("Tag", QStringLiteral("user_defined"));
    combo->setProperty("vtyNoLocalise", true);
    combo->setEditable(false);
    return combo;
}

} // namespace

// Sets up the controls group by group and returns pointers to them. Widgets stay children of the
// page or of a frame in it. No signal is connected here, so the starting choices below run no
// handler of the window.
SelectionPage buildSelectionPage(QWidget* page)
{
    SelectionPage p;
    // The analysis kind.
    KindControls& k = p.kind;
    CreationControls& c = p.creation;
    k.frame = named<QGroupBox>(page, QStringLiteral("Frame1"));
    k.frame->setTitle(QStringLiteral("Auswertung"));
    k.frequency = named<QRadioButton>(k.frame, QStringLiteral("Option1"));
    k.frequency->setText(QStringLiteral("Frequency"));
    k.crosstab = named<QRadioButton>(k.frame, QStringLiteral("Option2"));
    k.crosstab->setText(QStringLiteral("Crosstab"));
    k.descriptives = named<QRadioButton>(k.frame, QStringLiteral("Option4"), 3);
    k.descriptives->setText(QStringLiteral("Descriptives"));
    k.comparison = named<QRadioButton>(k.frame, QStringLiteral("Option5"));
    k.comparison->setText(QStringLiteral("Comparative"));
    k.grouping = named<QCheckBox>(k.frame, QStringLiteral("chkDescGroup"));
    k.grouping->setText(QStringLiteral("with Grouping"));
    // Kept with the creation controls but placed in the kind frame, so hiding or disabling that
    // frame affects it as well.
    c.flip = named<QCheckBox>(k.frame, QStringLiteral("chkFlipXtab"));
    c.flip->setText(QStringLiteral("Flip Crosstab"));
    c.preserveLayout = named<QCheckBox>(page, QStringLiteral("chkPreserveLayout"));
    c.preserveLayout->setText(QStringLiteral("Preserve Layout"));
    c.instructionValues = named<QComboBox>(k.frame, QStringLiteral("cbValuesInstruct"));
    // Radio buttons with the same parent exclude each other, so this is the one kind checked at
    // the start.
    k.frequency->setChecked(true);
    // The captions are sized for the interface font, in both languages: the
    // crosstab's flip gets the width of its German caption and the grouping
    // moves right beside it; "Preserve Layout", which belongs to the batch
    // runs, stands beside the frame (its place is the layout's).
    const int x[] = {120, 1670, 3220, 5470};
    // Must stay in the order of the x positions. The third is wider and ends exactly where the
    // fourth begins, 3220 + 2250 = 5470; the others end 50 before their neighbour.
    QRadioButton* kinds[] = {k.frequency, k.crosstab, k.descriptives, k.comparison};
    for (int i = 0; i < 4; ++i)
        kinds[i]->setGeometry(pixels(x[i], 240, (i == 2 ? 2250 : 1500), 300));
    p.options = named<QPushButton>(page, QStringLiteral("cmd_ShowOptions"));
    p.options->setText(QStringLiteral("Optionen"));
    c.descriptivesButton = named<QPushButton>(page, QStringLiteral("cmdDescriptives"));
    c.descriptivesButton->setText(QStringLiteral("Descriptives"));
    c.creationMode = named<QCheckBox>(page, QStringLiteral("chkCodebookCreation"));
    c.creationMode->setText(QStringLiteral("Codebook Creation Mode"));

    // Study and variables.
    PickerControls& v = p.pickers;
    // The captions here and lblStudy are not part of the returned struct. The two named Label1
    // differ only in their index.
    auto* studyCaption = named<QLabel>(page, QStringLiteral("Label1"), 0);
    studyCaption->setText(QStringLiteral("Studie"));
    auto* variableCaption = named<QLabel>(page, QStringLiteral("Label1"), 1);
    variableCaption->setText(QStringLiteral("Variable"));
    auto* lblStudy = named<QLabel>(page, QStringLiteral("lblStudy"));
    lblStudy->setProperty("vtyNoLocalise", true);
    v.studyNumber = picker(page, QStringLiteral("dbcStudy_1"));
    v.studyTitle = picker(page, QStringLiteral("dbcStudy"));
    v.varName = picker(page, QStringLiteral("dbcVariable_1"));
    v.varLabel = picker(page, QStringLiteral("dbcVariable"));
    v.varUni = picker(page, QStringLiteral("dbcVariableUni"));
    v.var2Name = picker(page, QStringLiteral("dbcVariable_2"));
    v.var2Label = picker(page, QStringLiteral("dbcVariable2"));
    v.var2Uni = picker(page, QStringLiteral("dbcVariable2Uni"));
    v.varCaption = named<QLabel>(page, QStringLiteral("lblVariable"));
    v.varCaption->setProperty("vtyNoLocalise", true);
    v.var2Caption = named<QLabel>(page, QStringLiteral("lblVariable2"));
    v.var2Caption->setProperty("vtyNoLocalise", true);

    // Filter: none, a dataset part, the user's expression.
    FilterControls& f = p.filter;
    f.frame = named<QGroupBox>(page, QStringLiteral("fraFilter"));
    f.frame->setTitle(QStringLiteral("Filter"));
    const char* filterCaptions[] = {"keiner", "Datensatz-Teile", "benutzerdefiniert"};
    // The position in the list is the filter choice: 0 none, 1 a dataset part, 2 the user's
    // expression. The lines stand at 240, 600 and 960.
    for (int i = 0; i < 3; ++i) {
        auto* option = named<QRadioButton>(f.frame, QStringLiteral("optFilter"), i);
        option->setText(QString::fromUtf8(filterCaptions[i]));
        // The captions run up to the part picker's left edge (1900).
        option->setGeometry(pixels(30, (240 + 360 * i), 1865, 300));
        f.kinds.push_back(option);
    }
    f.parts = picker(f.frame, QStringLiteral("dbcParts"));
    f.text = named<QLineEdit>(f.frame, QStringLiteral("txtFilter"));
    // Starts disabled, and no filter option is checked here.
    f.text->setEnabled(false);

    // Weight: none, the study's two weights, a variable of the user's choice.
    WeightControls& w = p.weight;
    w.frame = named<QGroupBox>(page, QStringLiteral("Frame2"));
    w.frame->setTitle(QStringLiteral("Gewichtung"));
    const char* weightCaptions[] = {"keine", "Repräsentativgewicht", "Haushaltsgewicht", ""};
    for (int i = 0; i < 4; ++i) {
        auto* option = named<QRadioButton>(w.frame, QStringLiteral("Option3"), i);
        // The captions are read as UTF-8 because one of them contains an umlaut.
        option->setText(QString::fromUtf8(weightCaptions[i]));
        // Options 1 and 2 stand on the lines of the weight-name boxes; the
        // fourth, without caption, on the line of the weight pickers.
        option->setGeometry(pixels(120, (i == 3 ? 1140 : 240 + 280 * i), (i == 3 ? 300 : 2280), 270));
        // The first three stand at 240, 520 and 800. The fourth is only 300 wide and so ends at
        // 420, where the label picker begins.
        w.options.push_back(option);
    }
    w.name = picker(w.frame, QStringLiteral("dbcVarGewicht"));
    // Hidden but still filled and enabled like the other two, so code can work with all three
    // alike.
    w.name->hide();
    w.label = picker(w.frame, QStringLiteral("dbcVarGewicht_1"));
    w.uni = picker(w.frame, QStringLiteral("dbcVarGewicht_1Uni"));
    w.label->setGeometry(pixels(420, 1110, 1300, 315));
    w.uni->setGeometry(pixels(1760, 1110, 1650, 315));
    // No weight is the starting choice, which is why the three pickers below begin disabled.
    w.options[0]->setChecked(true);
    for (QComboBox* combo : {w.name, w.label, w.uni})
        combo->setEnabled(false);
    w.representative = named<QLineEdit>(page, QStringLiteral("dt_WeightRE"));
    w.household = named<QLineEdit>(page, QStringLiteral("dt_WeightHH"));
    // Read-only stops typing but not setText, so code can still write the names. The boxes are
    // children of the page, not of the weight frame, and do not follow the frame when it is
    // hidden.
    for (QLineEdit* box : {w.representative, w.household}) {
        box->setReadOnly(true);
        box->hide();
    }

    // The comparison list and the saved comparisons.
    ComparisonControls& t = p.comparison;
    t.label = named<QLabel>(page, QStringLiteral("lblTrend"));
    t.label->setText(QStringLiteral("Comparative"));
    t.list = named<QTreeWidget>(page, QStringLiteral("lst_TrendVars"));
    t.list->setHeaderLabels({QStringLiteral("Variable")});
    // The tree serves as a flat list: no expand marks are drawn beside its top-level entries.
    t.list->setRootIsDecorated(false);
    t.list->setAllColumnsShowFocus(true);
    t.title = named<QLineEdit>(page, QStringLiteral("txtTitle"));
    t.add = named<QPushButton>(page, QStringLiteral("cmd_AddTrend"));
    t.add->setText(QStringLiteral("zu Trend hinzufügen"));
    t.remove = named<QPushButton>(page, QStringLiteral("cmd_DeleteFromTrend"));
    t.remove->setText(QStringLiteral("aus Trend entfernen"));
    t.clear = named<QPushButton>(page, QStringLiteral("cmd_ClearTrend"));
    t.clear->setText(QStringLiteral("Trend löschen"));
    t.savedLabel = named<QLabel>(page, QStringLiteral("lblSavedTrends"));
    t.savedLabel->setText(QStringLiteral("Saved Comparisons"));
    t.savedList = named<QTreeWidget>(page, QStringLiteral("lst_SavedTrends"));
    t.savedList->setHeaderLabels({QStringLiteral("Name")});
    t.savedList->setRootIsDecorated(false);
    t.save = named<QPushButton>(page, QStringLiteral("cmd_SaveTrend"));
    t.save->setText(QStringLiteral("Trend speichern"));
    t.load = named<QPushButton>(page, QStringLiteral("cmd_LoadTrend"));
    t.load->setText(QStringLiteral("Trend laden"));
    t.deleteSaved = named<QPushButton>(page, QStringLiteral("cmd_DelSavedTrend"));
    // Same caption as the button that clears the comparison list; only the object names tell the
    // two apart.
    t.deleteSaved->setText(QStringLiteral("Trend löschen"));
    return p;
}

} // namespace vty::analysis
