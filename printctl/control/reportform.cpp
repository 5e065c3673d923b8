/*
 * Builds the widgets of the report dialog with their starting values and enabled states, and
 * returns them in one ReportFormControls. buildReportForm lays out the dialog and calls one
 * function per tab page; these create their controls through a shared FormBuilder, which enters
 * them in byName under the names the dialog rules use. Most captions stay empty here. Ownership
 * passes to the dialog through Qt's parent links, so the returned pointers are valid only as long
 * as the dialog lives. layOutForEveryPage is a separate step for an already built form, for use
 * after captions or entries have changed.
 */
#include "reportform.h"

#include "reportdialogrules.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vty::printctl {

namespace {

// Builds controls with their name, initial value and enabled state, and
// records each under its name.
class FormBuilder {
public:
    // Keeps only a reference, so the struct must outlive the builder. buildReportForm meets this
    // by declaring both as locals and returning the struct after the builder's last use.
    explicit FormBuilder(ReportFormControls& controls) : m_c(controls) {}

    // The other helpers end here, so a control made through them can't miss its entry in byName.
    // The widget has no parent yet: the caller must put it into a layout or call setParent, or
    // nothing owns it.
    template <class W>
    W* named(W* widget, const char* name, int index = -1, bool enabled = true)
    {
        const QString bare = QLatin1String(name);
        widget->setObjectName(bare);
        widget->setEnabled(enabled);
        // -1 marks a control that is no array element; 0 is a valid index. Index 2 of txtMargin is
        // entered as "txtMargin(2)" and, below, also under "txtMargin".
        if (index >= 0) {
            widget->setProperty("ctrlIndex", index);
            m_c.byName[QStringLiteral("%1(%2)").arg(bare).arg(index)].append(widget);
        }
        // The bare name collects all elements of an array in the order of their creation, so one
        // lookup can switch the whole array. The elements share this object name too; only the
        // ctrlIndex property tells them apart.
        m_c.byName[bare].append(widget);
        return widget;
    }

    QLabel* label(const char* name, bool enabled = true) { return named(new QLabel, name, -1, enabled); }

    // Two bools stand side by side, first the tick, then the enabled state, and the index comes
    // last, whereas named takes the index before the enabled state. A swapped argument still
    // compiles.
    QCheckBox* check(const char* name, bool ticked, bool enabled, int index = -1)
    {
        auto* box = named(new QCheckBox, name, index, enabled);
        box->setChecked(ticked);
        return box;
    }

    QLineEdit* edit(const char* name, const QString& text = {}, bool enabled = true, int index = -1)
    {
        auto* edit = named(new QLineEdit, name, index, enabled);
        edit->setText(text);
        return edit;
    }

    QComboBox* combo(const char* name, const QStringList& list, const QString& text, bool enabled)
    {
        auto* box = named(new QComboBox, name, -1, enabled);
        // Must come before setEditText, which has no effect on a box that isn't editable.
        box->setEditable(true);
        // Without this, Enter in the box would add the typed text to its list.
        box->setInsertPolicy(QComboBox::NoInsert);
        // A box is as wide as its entries whenever they change, not only
        // once it first shows: the dialog is laid out for every page at
        // once, and opening a page leaves its size alone.
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->addItems(list);
        // Comes after addItems, because filling an empty box selects its first entry and shows
        // that as the text. Only the text changes here: with the entries 0 to 60 and the text "3"
        // the current index is still 0, so read the text and not the index. An empty text leaves
        // the box blank.
        box->setEditText(text);
        return box;
    }

    QGroupBox* frame(const char* name, bool enabled) { return named(new QGroupBox, name, -1, enabled); }

    // The index serves both as the element's number and as the button's id in the group, so the id
    // of the checked button is the index of the chosen option. The group makes its buttons
    // exclusive whatever their parents are.
    QRadioButton* option(QButtonGroup& group, const char* name, int index, bool enabled, bool selected = false)
    {
        auto* button = named(new QRadioButton, name, index, enabled);
        group.addButton(button, index);
        button->setChecked(selected);
        return button;
    }

    QPushButton* button(const char* name, bool enabled)
    {
        return named(new QPushButton, name, -1, enabled);
    }

private:
    ReportFormControls& m_c;
};

// The characters of a font's name the font box shows ("Times New Roman").
constexpr int kFontNameLength = 16;

// Both ends are included: numbers(1, 7) gives seven entries, numbers(0, 60) gives 61. If first is
// above last, the list is empty.
QStringList numbers(int first, int last)
{
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << QString::number(n);
    return list;
}

// The returned layout has no parent; the caller has to add it to another layout, which then takes
// it over and gives its widgets their parent. The stretch at the end takes up the spare width and
// keeps the widgets together at the start of the row.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets)
{
    auto* layout = new QHBoxLayout;
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return layout;
}

QLabel* swatch(FormBuilder& b, const char* name)
{
    QLabel* box = b.label(name);
    box->setFixedSize(20, 20);
    box->setFrameShape(QFrame::Box);
    // Lets the label paint its background from its palette, so that a colour set there fills the
    // square.
    box->setAutoFillBackground(true);
    return box;
}

// The dialog is passed in only as the parent of the button group, which is no widget and so gets
// no owner from a layout.
QWidget* contentPage(FormBuilder& b, ReportFormControls& c, QDialog& dialog)
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    QGroupBox* fraLanguage = b.frame("fraLanguage", false);
    auto* languages = new QGridLayout(fraLanguage);
    // The first language starts ticked although both boxes are disabled, so a content language is
    // already chosen when the boxes become enabled.
    c.chkLanguage[0] = b.check("chkLanguage", true, false, 0);
    c.chkNoEmpty = b.check("chkNoEmpty", false, false);
    c.chkLanguage[1] = b.check("chkLanguage", false, false, 1);
    c.chkNoEmptyEn = b.check("chkNoEmptyEn", false, false);
    c.chkCompleteQuestionText = b.check("chkCompleteQuestionText", true, false);
    languages->addWidget(c.chkLanguage[0], 0, 0);
    languages->addWidget(c.chkNoEmpty, 0, 1);
    languages->addWidget(c.chkLanguage[1], 1, 0);
    languages->addWidget(c.chkNoEmptyEn, 1, 1);
    languages->addWidget(c.chkCompleteQuestionText, 2, 0, 1, 2);
    grid->addWidget(fraLanguage, 0, 0);

    QGroupBox* fraPart = b.frame("fraPart", true);
    auto* part = new QFormLayout(fraPart);
    c.txtStartVar = b.edit("txtStartVar");
    c.txtEndVar = b.edit("txtEndVar");
    c.txtStartPage = b.edit("txtStartPage");
    c.chkTOCcomplete = b.check("chkTOCcomplete", true, false);
    c.chkTOCcomplete->setText(QStringLiteral("Table of Contents complete")); // English in both languages
    part->addRow(b.label("lblStartVar"), c.txtStartVar);
    part->addRow(b.label("lblEndVar"), c.txtEndVar);
    part->addRow(b.label("lblStartPage"), c.txtStartPage);
    part->addRow(c.chkTOCcomplete);
    grid->addWidget(fraPart, 0, 1);

    // Qt passes the disabled state of a frame on to its children. Controls created enabled in
    // here, such as the description options, txtVariable or chkSort, can be used only once the
    // frame is enabled as well; their own state is kept until then.
    QGroupBox* fraContent = b.frame("fraContent", false);
    auto* content = new QHBoxLayout(fraContent);
    auto* types = new QVBoxLayout;
    // No option is preselected, so the dialog starts without a report type, the case the rules
    // take as an empty kind.
    auto* optContent = new QButtonGroup(&dialog);
    for (const ReportKind kind : kReportKinds) {
        // The groups of types stand a little apart: variables, descriptions,
        // raw strings, structures.
        if (kind == ReportKind::DatabaseDescription || kind == ReportKind::TableRawString
            || kind == ReportKind::CategoryStructure)
            types->addSpacing(8);
        // The form definition starts the descriptions enabled, the rest off.
        QRadioButton* button = b.option(*optContent, "optContent", reportKindCode(kind), isDescription(kind));
        // Stored by the code of the kind, not by its place in the loop, so the order of
        // kReportKinds can change the display without changing which button belongs to a kind. The
        // array must have room for the largest code.
        c.optContent[static_cast<std::size_t>(reportKindCode(kind))] = button;
        types->addWidget(button);
    }
    types->addStretch();
    content->addLayout(types);

    auto* choice = new QVBoxLayout;
    // These two entries give way when the box is refilled with study views or category tables
    // (TableList). The empty text keeps the first of them from looking chosen.
    c.cmbTable = b.combo("cmbTable", {QStringLiteral("1"), QStringLiteral("2")}, QString(), false);
    c.cmbTable->setMinimumWidth(160);
    choice->addLayout(row({b.label("lblTable", false), c.cmbTable}));
    c.cmdSelectItem = b.button("cmdSelectItem", false);
    c.txtStudies = b.edit("txtStudies", {}, false);
    choice->addLayout(row({c.cmdSelectItem}));
    choice->addWidget(c.txtStudies);
    c.txtVariable = b.edit("txtVariable");
    choice->addLayout(row({b.label("lblVariable"), c.txtVariable}));
    c.txtRawString = b.edit("txtRawString", {}, false);
    choice->addWidget(c.txtRawString);
    c.chkSort = b.check("chkSort", false, true);
    choice->addWidget(c.chkSort);
    c.txtMaxLevels = b.edit("txtMaxLevels");
    c.txtMaxLevels->setMaximumWidth(60);
    choice->addLayout(row({b.label("lblMaxLevels", false), c.txtMaxLevels}));
    c.chkVarCount = b.check("chkVarCount", false, true);
    choice->addWidget(c.chkVarCount);
    choice->addStretch();
    content->addLayout(choice, 1);
    grid->addWidget(fraContent, 1, 0, 1, 2);

    c.Picture1 = b.label("Picture1");
    // The label is in no layout, so it needs its parent set by hand; without one it would be a
    // window of its own that nothing deletes. The explicit hide keeps it from appearing together
    // with the page.
    c.Picture1->setParent(page);
    c.Picture1->hide();
    return page;
}

QWidget* layoutPage(FormBuilder& b, ReportFormControls& c, QDialog& dialog)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);

    QGroupBox* fraLayout = b.frame("fraLayout", false);
    auto* sides = new QHBoxLayout(fraLayout);
    auto* fields = new QFormLayout;
    // The entries come from the rules, the same source that names the values a committed font size
    // may have, so the list is kept in one place.
    c.cmbFontSize = b.combo("cmbFontSize", valueListEntries(ValueList::FontSize), QStringLiteral("10"), false);
    c.cmbPageNumberLocation = b.combo("cmbPageNumberLocation", numbers(1, 7), QString(), false);
    c.cmbDateLocation = b.combo("cmbDateLocation", numbers(1, 7), QString(), false);
    // "A4" is not among the entries 1 to 41; it can stand here because an editable box takes any
    // text.
    c.cmbPaperSize = b.combo("cmbPaperSize", numbers(1, 41), QStringLiteral("A4"), false);
    c.cmbTableFontName = b.combo("cmbTableFontName",
                                 {QStringLiteral("Arial"), QStringLiteral("Courier New"),
                                  QStringLiteral("Times New Roman")},
                                 QStringLiteral("Arial"), false);
    // The fonts are the system's, some with long names: the box keeps the
    // width of a usual name, its list shows each whole.
    c.cmbTableFontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c.cmbTableFontName->setMinimumContentsLength(kFontNameLength);
    fields->addRow(b.label("lblFontSize", false), c.cmbFontSize);
    fields->addRow(b.label("lblPageNumber", false), c.cmbPageNumberLocation);
    fields->addRow(b.label("lblDate", false), c.cmbDateLocation);
    fields->addRow(b.label("lblPaperSize", false), c.cmbPaperSize);
    fields->addRow(b.label("lblTableFontName", false), c.cmbTableFontName);
    // The margins as a cross: top above, bottom below, left and right between.
    auto* cross = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        c.txtMargin[static_cast<std::size_t>(i)] = b.edit("txtMargin", {}, false, i);
        c.txtMargin[static_cast<std::size_t>(i)]->setMaximumWidth(50);
    }
    // The index order is top, left, right, bottom: element 1 is the left margin and element 3 the
    // bottom one. Code that reads or fills txtMargin must keep to this order.
    cross->addWidget(c.txtMargin[0], 0, 1);
    cross->addWidget(c.txtMargin[1], 1, 0);
    cross->addWidget(c.txtMargin[2], 1, 2);
    cross->addWidget(c.txtMargin[3], 2, 1);
    fields->addRow(b.label("lblMargins", false), cross);
    sides->addLayout(fields);

    auto* checks = new QVBoxLayout;
    c.chkEnglishLogo = b.check("chkEnglishLogo", true, false);
    c.chkFirstColumnWidthDefault = b.check("chkFirstColumnWidthDefault", true, false);
    // "25" is also what committedFirstColumnWidth puts in place of a text that is no number. The
    // field is created enabled but is held back by the disabled fraLayout around it.
    c.txtFirstColumnWidth = b.edit("txtFirstColumnWidth", QStringLiteral("25"));
    c.txtFirstColumnWidth->setMaximumWidth(60);
    c.chkTOC = b.check("chkTOC", true, false);
    c.chkRepeatHeader = b.check("chkRepeatHeader", true, false);
    c.txtLinebreakFactor = b.edit("txtLinebreakFactor");
    c.txtLinebreakFactor->setMaximumWidth(60);
    checks->addWidget(c.chkEnglishLogo);
    checks->addWidget(c.chkFirstColumnWidthDefault);
    checks->addLayout(row({b.label("lblFirstColumnWidth", false), c.txtFirstColumnWidth}));
    checks->addWidget(c.chkTOC);
    checks->addWidget(c.chkRepeatHeader);
    checks->addLayout(row({b.label("lblLinebreakFactor"), c.txtLinebreakFactor}));
    checks->addStretch();
    sides->addLayout(checks);
    column->addWidget(fraLayout);

    QGroupBox* fraOrientation = b.frame("fraOrientation", false);
    auto* orientation = new QHBoxLayout(fraOrientation);
    auto* group = new QButtonGroup(&dialog);
    // One of the two must start selected: the group is exclusive, so from then on a click can only
    // move the choice, not clear it.
    c.optOrientation[0] = b.option(*group, "optOrientation", 0, false, true);
    c.optOrientation[1] = b.option(*group, "optOrientation", 1, false);
    orientation->addWidget(c.optOrientation[0]);
    orientation->addWidget(c.optOrientation[1]);
    orientation->addStretch();
    column->addWidget(fraOrientation);
    column->addStretch();
    return page;
}

QWidget* showCardsPage(FormBuilder& b, ReportFormControls& c, QDialog& dialog)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    c.chkShowCards = b.check("chkShowCards", false, false);
    c.txtPicZoom = b.edit("txtPicZoom", {}, false);
    c.txtPicZoom->setMaximumWidth(60);
    c.chkPictureSequence = b.check("chkPictureSequence", false, false);
    c.chkShowCardsAlwaysOrg = b.check("chkShowCardsAlwaysOrg", false, false);
    c.chkShowCardsAppendix = b.check("chkShowCardsAppendix", false, false);
    column->addWidget(c.chkShowCards);
    column->addLayout(row({c.txtPicZoom, b.label("lblPicZoom", false)}));
    column->addWidget(c.chkPictureSequence);
    column->addWidget(c.chkShowCardsAlwaysOrg);
    column->addWidget(c.chkShowCardsAppendix);
    column->addStretch();
    // The handling of oversize pictures travels from the control's
    // property to the report; the user never sees it.
    QLabel* oversize = b.label("lblOversize", false);
    oversize->setParent(page);
    oversize->hide();
    auto* group = new QButtonGroup(&dialog);
    for (int i = 0; i < 3; ++i) {
        // The first of the three handlings is the starting choice. The options stay in a group
        // although they are hidden, so that checking one in code still unchecks the others.
        auto* option = b.option(*group, "optPicHandling", i, false, i == 0);
        option->setParent(page);
        option->hide();
        c.optPicHandling[static_cast<std::size_t>(i)] = option;
    }
    return page;
}

// Takes no dialog, unlike the pages with option buttons, since it has no button group that needs
// an owner.
QWidget* tablePage(FormBuilder& b, ReportFormControls& c)
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    c.chkTables = b.check("chkTables", false, false);
    // This box and the two after it start ticked while chkTables is not; they hold their defaults
    // ready for when tables are switched on.
    c.chkShowTableTitle = b.check("chkShowTableTitle", true, false);
    c.chkKeepTableWithTitle = b.check("chkKeepTableWithTitle", true, false);
    c.chkTitleVarname = b.check("chkTitleVarname", true, false);
    form->addRow(c.chkTables);
    form->addRow(c.chkShowTableTitle);
    form->addRow(c.chkKeepTableWithTitle);
    form->addRow(c.chkTitleVarname);
    c.txtTableHeaderColor = b.edit("txtTableHeaderColor", {}, false);
    c.picTableHeader = swatch(b, "picTableHeader");
    form->addRow(b.label("lblTableHeaderColor", false), row({c.txtTableHeaderColor, c.picTableHeader}));
    c.txtTableBodyColor = b.edit("txtTableBodyColor", {}, false);
    c.picTableBody = swatch(b, "picTableBody");
    form->addRow(b.label("lblTableBodyColor", false), row({c.txtTableBodyColor, c.picTableBody}));
    c.cmbMissingSymbol = b.combo("cmbMissingSymbol", {QStringLiteral("X"), QStringLiteral("M"), QStringLiteral("Mis")},
                                 QStringLiteral("X"), false);
    QLabel* missing = b.label("lblMissingSymbol", false);
    missing->setText(QStringLiteral("Missing Symbol"));
    form->addRow(missing, c.cmbMissingSymbol);
    // The zoom is text with a decimal comma, here and in txtGraphZoom, so whatever turns it into a
    // number must accept the comma.
    c.txtTableZoom = b.edit("txtTableZoom", QStringLiteral("1,0"), false);
    form->addRow(b.label("lblTableZoom", false), c.txtTableZoom);
    c.cmbMinRows = b.combo("cmbMinRows", numbers(0, 60), QStringLiteral("3"), false);
    form->addRow(b.label("lblMinRows", false), c.cmbMinRows);
    c.cmbColumnBreakFix = b.combo("cmbColumnBreakFix", numbers(0, 60), QStringLiteral("0"), false);
    form->addRow(b.label("lblColumnBreakFix", false), c.cmbColumnBreakFix);
    c.chkAlternateRowColors = b.check("chkAlternateRowColors", false, false);
    c.txtTableAlternateBodyColor = b.edit("txtTableAlternateBodyColor", {}, false);
    // The check box takes the place of the row's label, so the colour it governs stands right
    // beside it.
    form->addRow(c.chkAlternateRowColors, c.txtTableAlternateBodyColor);
    c.chkAddCont = b.check("chkAddCont", false, false);
    form->addRow(c.chkAddCont);
    return page;
}

QWidget* graphPage(FormBuilder& b, ReportFormControls& c)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    c.chkGraphs = b.check("chkGraphs", false, false);
    c.chkKeepGraphWithTitle = b.check("chkKeepGraphWithTitle", false, false);
    c.txtGraphZoom = b.edit("txtGraphZoom", QStringLiteral("1,0"), false);
    c.txtGraphZoom->setMaximumWidth(60);
    column->addWidget(c.chkGraphs);
    column->addWidget(c.chkKeepGraphWithTitle);
    column->addLayout(row({c.txtGraphZoom, b.label("lblGraphZoom", false)}));
    column->addStretch();
    return page;
}

// The title fields lie outside both frames and start enabled; the column and logo controls start
// disabled, and so do their frames, so both have to be enabled before one of them can be used.
QWidget* customPage(FormBuilder& b, ReportFormControls& c, QDialog& dialog)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(b.label("lblCustomTitles"));
    auto* titles = new QFormLayout;
    c.txtDatabaseUser = b.edit("txtDatabaseUser");
    c.txtStudyTitleUser = b.edit("txtStudyTitleUser");
    c.txtReportLabelUser = b.edit("txtReportLabelUser");
    titles->addRow(b.label("lblDatabase"), c.txtDatabaseUser);
    titles->addRow(b.label("lblStudyTitle"), c.txtStudyTitleUser);
    titles->addRow(b.label("lblReportLabel"), c.txtReportLabelUser);
    column->addLayout(titles);

    QGroupBox* fraColumns = b.frame("fraColumns", false);
    auto* columns = new QVBoxLayout(fraColumns);
    auto* group = new QButtonGroup(&dialog);
    // The index is the element number and the group id; the first column layout is the starting
    // choice.
    c.optColumns[0] = b.option(*group, "optColumns", 0, false, true);
    c.optColumns[1] = b.option(*group, "optColumns", 1, false);
    c.chkPageBreaksForVars = b.check("chkPageBreaksForVars", true, false);
    c.cmbMinRowsQT = b.combo("cmbMinRowsQT", numbers(0, 60), QStringLiteral("3"), false);
    columns->addLayout(row({c.optColumns[0], c.optColumns[1]}));
    columns->addWidget(c.chkPageBreaksForVars);
    columns->addLayout(row({c.cmbMinRowsQT, b.label("lblMinRowsQT", false)}));
    column->addWidget(fraColumns);

    QGroupBox* fraLogo = b.frame("fraLogo", false);
    auto* logo = new QVBoxLayout(fraLogo);
    c.txtCustomLogo = b.edit("txtCustomLogo", {}, false);
    c.chkNoMorvaneLogo = b.check("chkNoMorvaneLogo", false, false);
    logo->addWidget(c.txtCustomLogo);
    logo->addWidget(c.chkNoMorvaneLogo);
    column->addWidget(fraLogo);
    column->addStretch();
    return page;
}

} // namespace

// Call this once for a dialog that has no layout yet, since Qt doesn't install a second one. The
// struct is returned by value, but its pointers refer to widgets the dialog owns.
ReportFormControls buildReportForm(QDialog& dialog)
{
    ReportFormControls c;
    FormBuilder b(c);
    auto* outer = new QVBoxLayout(&dialog);

    outer->addWidget(b.label("lblSelectedDatabase"));
    auto* top = new QHBoxLayout;
    c.txtSelectedDatabase = b.named(new QPlainTextEdit, "txtSelectedDatabase", -1, false);
    c.txtSelectedDatabase->setReadOnly(true); // only Select Database and the hand-over write it
    // Room for two lines of text plus 12 pixels for frame and margins: at a line spacing of 16 the
    // box is 44 high.
    c.txtSelectedDatabase->setFixedHeight(c.txtSelectedDatabase->fontMetrics().lineSpacing() * 2 + 12);
    // A long text without spaces, such as a path, still breaks inside the box instead of running
    // out of it.
    c.txtSelectedDatabase->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    c.cmdOpen = b.button("cmdOpen", true);
    top->addWidget(c.txtSelectedDatabase, 1);
    top->addWidget(c.cmdOpen, 0, Qt::AlignTop);
    outer->addLayout(top);

    auto* middle = new QHBoxLayout;
    c.TabStrip1 = b.named(new QTabWidget, "TabStrip1");
    // The braces are evaluated from left to right, so the pages are built in this order, which
    // also fixes the order of the elements in byName. The position is both the pic index and the
    // tab index: 0 is the content page, 5 the custom page. Moving a page changes both numbers.
    const std::array<QWidget*, 6> pages = {contentPage(b, c, dialog), layoutPage(b, c, dialog),
                                          showCardsPage(b, c, dialog), tablePage(b, c),
                                          graphPage(b, c),             customPage(b, c, dialog)};
    for (std::size_t i = 0; i < pages.size(); ++i) {
        c.pic[i] = b.named(pages[i], "pic", static_cast<int>(i));
        // The captions are left empty here. Adding the page also gives it its parent, and with it
        // all controls laid out on it.
        c.TabStrip1->addTab(pages[i], QString());
    }
    middle->addWidget(c.TabStrip1, 1);

    auto* right = new QVBoxLayout;
    right->addStretch();
    QGroupBox* fraGUILang = b.frame("fraGUILang", true);
    auto* languages = new QVBoxLayout(fraGUILang);
    auto* group = new QButtonGroup(&dialog);
    // This array counts from 1, so element 0 gets no button here. Option 1 starts selected; the
    // rules use English texts for dialog language 1 and German ones otherwise.
    c.optGUILang[1] = b.option(*group, "optGUILang", 1, true, true);
    c.optGUILang[2] = b.option(*group, "optGUILang", 2, true);
    languages->addWidget(c.optGUILang[1]);
    languages->addWidget(c.optGUILang[2]);
    right->addWidget(fraGUILang);
    right->addSpacing(16);
    // Preview, print and the hidden cmdCreate start disabled, as there is neither a report type
    // nor a selection yet; actionButtonsEnabled states when they work.
    c.cmdPreview = b.button("cmdPreview", false);
    c.cmdPrint = b.button("cmdPrint", false);
    c.cmdExit = b.button("cmdExit", true);
    right->addWidget(c.cmdPreview);
    right->addWidget(c.cmdPrint);
    right->addSpacing(16);
    right->addWidget(c.cmdExit);
    c.txtVersion = b.label("txtVersion");
    c.txtVersion->setText(QStringLiteral("Version"));
    right->addWidget(c.txtVersion);
    middle->addLayout(right);
    outer->addLayout(middle, 1);

    c.StatusBar1 = b.named(new QStatusBar, "StatusBar1");
    c.StatusBar1->setSizeGripEnabled(false);
    c.Panel1 = b.label("Panel1");
    c.StatusBar1->addWidget(c.Panel1, 1);
    outer->addWidget(c.StatusBar1);

    // Hidden work controls: the build step and the picture whose size the
    // report reads.
    c.cmdCreate = b.button("cmdCreate", false);
    // Needs a parent before the loop below, which finds only children of the dialog, and for its
    // deletion along with the dialog.
    c.cmdCreate->setParent(&dialog);
    c.cmdCreate->hide();
    c.img = b.label("img");
    c.img->setParent(&dialog);
    c.img->hide();

    // Every button of the dialog acts only when clicked: none is the
    // default of Enter.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    return c;
}

namespace {

// Drops what a layout and the layouts inside it know of their sizes.
void invalidateWithInner(QLayout& layout)
{
    // Invalidating a layout doesn't clear the sizes cached by the layouts nested in it, such as
    // those made by row, so each one is visited in turn.
    layout.invalidate();
    // Items that are widgets or spacers give no layout and end the descent. A layout that belongs
    // to a child widget is therefore not reached from here; layOutForEveryPage gets to it through
    // that widget.
    for (int i = 0; i < layout.count(); ++i)
        if (QLayout* inner = layout.itemAt(i)->layout())
            invalidateWithInner(*inner);
}

} // namespace

// Needs controls filled by buildReportForm, as it uses TabStrip1 unchecked. It sets no size
// itself; it only makes Qt compute the sizes again at the next layout.
void layOutForEveryPage(const ReportFormControls& controls)
{
    // A page not shown keeps the sizes its controls and layouts had when it
    // was last laid out, also after its captions or entries changed; they
    // are dropped, and the tab control asks every page anew.
    for (QWidget* control : controls.TabStrip1->findChildren<QWidget*>()) {
        // Not enough alone: for a hidden widget, as the pages behind the current one are, Qt
        // doesn't pass the change on to the parent. That is why the layouts are invalidated
        // directly as well.
        control->updateGeometry();
        if (QLayout* layout = control->layout())
            invalidateWithInner(*layout);
    }
    // Comes last, when the cached sizes inside are gone, so that the surrounding layout asks for
    // fresh ones. findChildren doesn't return the tab control itself, hence the call of its own.
    controls.TabStrip1->updateGeometry();
}

} // namespace vty::printctl
