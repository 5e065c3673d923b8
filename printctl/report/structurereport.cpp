#include "structurereport.h"

#include "document/printdocument.h"
#include "document/textlayout.h"
#include "document/textmeasurer.h"
#include "rendering/paintertarget.h"
#include "pagination/paginator.h"
#include "reportdatabase.h"
#include "reportframe.h"
#include "reportparameters.h"

#include "language.h"
#include "messagebox.h"
#include "runtimeerror.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vty::printctl {

namespace {

qint32 wholeValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !(number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max()))
        throw ui::RuntimeError(ui::err::Overflow);
    return static_cast<qint32>(number);
}

bool hasCountField(const dao::Recordset& records)
{
    const dao::Fields fields = records.fields();
    for (int i = 0; i < fields.count(); ++i) {
        if (fields[i].name() == QLatin1String("CountOf"))
            return true;
    }
    return false;
}

// The tree as the table holds it; empty when the table is missing, empty or
// unreadable (the reader has said why where that applies).
void readTree(CVTYDBase& reader, const StructureRequest& request, clsNodes& tree)
{
    RecordsetPtr records;
    const qint16 result = request.studyTree ? reader.ReadStudies(request.table, records)
                                            : reader.ReadNodes(request.table, records);
    if (result != readresult::Ok)
        return;
    const QString idField = request.studyTree ? QStringLiteral("id_StudyNo") : QStringLiteral("id");
    const QString nameField = request.studyTree ? QStringLiteral("dt_StudyTitle") : QStringLiteral("dt_IndicatorName");
    const QString nameEnField = request.studyTree ? QStringLiteral("dt_EnStudyTitle") : QStringLiteral("dt_EnIndicatorName");
    const bool counted = hasCountField(*records);
    records->moveFirst();
    while (!records->eof()) {
        clsNodeAttributes& node = tree.Add(Tcf(*records, idField), Tcf(*records, QStringLiteral("fid")));
        node.Name = Tcf(*records, nameField);
        node.NameEn = Tcf(*records, nameEnField);
        node.order = wholeValue(records->value(QStringLiteral("order")));
        if (counted)
            node.VarCount = wholeValue(records->value(QStringLiteral("CountOf")));
        records->moveNext();
    }
    records->close();
}

QString captionOf(const clsNodeAttributes& node, const StructureRequest& request)
{
    const QString count = request.showVarCounts ? QStringLiteral(" (%1)").arg(node.VarCount) : QString();
    switch (request.contentLanguage) {
    case ContentLanguage::Original:
        return node.Name + count;
    case ContentLanguage::English:
        return node.NameEn + count;
    case ContentLanguage::Both:
        return node.NameEn + QStringLiteral("\r\n") + node.Name + count;
    case ContentLanguage::None:
        break;
    }
    return {};
}

// A label's characters are this much of its font size wide on average, and
// it keeps this far from its text (mm).
constexpr float kStructureCharWidth = 0.4f;
constexpr float kStructureCellSpacing = 0.4f;

void addStructureLabel(clsPrint& document, const QString& caption, float left, float top, float right, float bottom,
                       const StructureRequest& request)
{
    clsLabelExAttributes& label = document.LabelsEx.Add(caption);
    label.FontName = request.fontName;
    label.CharWidth = static_cast<float>(request.fontSize) * kStructureCharWidth;
    label.CharHeight = request.fontSize;
    label.PositionIsAbsolute = true;
    label.Left = left;
    label.Top = top;
    label.Right = right;
    label.Bottom = bottom;
    label.CellSpacing = kStructureCellSpacing;
    label.BorderWidth = 0;
    label.BorderColor = 0;
    label.WordWrap = true;
}

void addConnector(clsPrint& document, float x1, float y1, float x2, float y2, const StructureRequest& request)
{
    clsLineAttributes& line = document.Lines.Add(x1, y1, x2, y2, true);
    line.Color = request.lineColor;
    line.Size = 1;
}

} // namespace

clsNodes WalkStructure(clsNodes& tree, const QString& startId, qint32 maxLevels)
{
    clsNodes display;
    clsNodeAttributes* root = tree.Node(startId);
    qint32 roots = 1;
    if (!root) {
        root = tree.Child(startId);
        roots = tree.ChildCount(startId);
        if (!root)
            return display;
    }
    // A node met a second time (a parent id that points into its own
    // subtree) is not entered again, so a damaged tree cannot loop.
    QSet<QString> entered;
    const auto append = [&display](const clsNodeAttributes& node, qint32 level) {
        clsNodeAttributes& copy = display.Add(node.id, node.fid, node.order, node.Name, node.NameEn, node.VarCount);
        copy.Level = level;
        copy.Position = display.count();
    };
    for (qint32 k = 1; k <= roots; ++k) {
        if (k > 1) {
            root = tree.NextSibling(root->id);
            if (!root)
                break;
        }
        qint32 level = 1;
        root->Level = level;
        entered.insert(root->id);
        append(*root, level);
        clsNodeAttributes* current = root;
        bool rootDone = false;
        while (!rootDone) {
            clsNodeAttributes* next = nullptr;
            const bool atLimit = maxLevels >= 1 && level == maxLevels;
            if (!atLimit && tree.ChildCount(current->id) > 0 && !entered.contains(tree.Child(current->id)->id)) {
                next = tree.Child(current->id);
                ++level;
            } else if (current->id == root->id) {
                rootDone = true;
            } else {
                // The next sibling, or the next sibling of the nearest
                // ancestor below the root that has one.
                while (!next && !rootDone) {
                    next = tree.NextSibling(current->id);
                    if (next)
                        break;
                    current = tree.Parent(current->id);
                    if (!current) {
                        rootDone = true;
                        break;
                    }
                    --level;
                    if (current->id == root->id)
                        rootDone = true;
                }
            }
            if (rootDone)
                break;
            current = next;
            current->Level = level;
            entered.insert(current->id);
            append(*current, level);
        }
    }
    return display;
}

void LayoutStructure(clsPrint& document, clsNodes& display, const StructureRequest& request)
{
    const float width = document.PrintableWidth() - document.LeftMargin() - document.RightMargin();
    // A node takes a row of h: one line, or two in both languages. A caption
    // wider than its label wraps at its blanks (a word wider than the label
    // where the label ends) and its row grows a line for each further line.
    const float h = request.contentLanguage == ContentLanguage::Both ? 2.0f * request.lineStep : request.lineStep;
    const float usable = document.PrintableHeight() - document.TopMargin() - document.BottomMargin();
    const MeasureFont font{request.fontName, static_cast<float>(request.fontSize)};
    const float widthFactor = static_cast<float>(
        logFontWidthFactor(request.fontName, request.fontSize, static_cast<double>(kStructureCharWidth) * request.fontSize));
    const auto wrapped = [&](QString caption, float left) {
        // A little room is left for the painter's rounding of the stretched font.
        const float room = (width - left - 2 * kStructureCellSpacing) * 0.97f;
        WrapText(caption, defaultTextMeasurer(), font, mmToMeasurePixels(std::max(room, 0.0f)), widthFactor);
        return caption;
    };
    // A row a page cannot hold (below the first row's room a page starts
    // with) keeps the lines it holds, its last ending in "…", and the run
    // says the node's name in full, once (a study's title as titles are).
    const auto heldLines = std::max(1, static_cast<qint32>(std::floor((usable - h) / request.lineStep + 1e-4f)));
    QSet<QString> said;
    const auto say = [&](const QString& name) {
        if (said.contains(name))
            return;
        said.insert(name);
        ui::msgBox(request.studyTree ? PrintedShortenedText(name, request.dialogLanguage)
                                     : ShortenedNodeNameText(name, request.dialogLanguage),
                   ui::vbInformation | ui::vbOKOnly);
    };
    const auto heldInAPage = [&](const clsNodeAttributes& node, float left) {
        QString caption = wrapped(captionOf(node, request), left);
        if (CountLines(caption) <= heldLines)
            return caption;
        const float room = (width - left - 2 * kStructureCellSpacing) * 0.97f;
        caption = shortenedToLines(caption, heldLines, defaultTextMeasurer(), font, mmToMeasurePixels(std::max(room, 0.0f)),
                                   widthFactor);
        // A row that shows both names holds the English name first, so the
        // shortening reaches the original name: it is said always, and the
        // English name too where it alone takes more lines than a page holds.
        if (request.contentLanguage != ContentLanguage::Both) {
            say(request.contentLanguage == ContentLanguage::English ? node.NameEn : node.Name);
            return caption;
        }
        if (CountLines(wrapped(node.NameEn, left)) > heldLines)
            say(node.NameEn);
        say(node.Name);
        return caption;
    };
    std::vector<bool> continued{false, true}; // index 1..level; flag j: the ancestor at level j has a later sibling
    float top = 0;        // the top of the row laid out last
    float height = h;     // and its height
    if (request.maxLevels != 0) {
        const QString note = ui::byDialogLanguage(request.dialogLanguage, QStringLiteral("(Limited to %1 Levels)"),
                                                  QStringLiteral("(Begrenzt auf %1 Ebenen)"))
                                 .arg(request.maxLevels);
        addStructureLabel(document, note, 0, top, width, top + h, request);
        top += h;
    }
    for (qint32 i = 1; i <= display.count(); ++i) {
        const clsNodeAttributes& node = display.Item(i);
        const qint32 level = node.Level;
        if (level > 1) {
            continued.resize(static_cast<std::size_t>(level) + 1, false);
            continued[static_cast<std::size_t>(level - 1)] = display.NextSibling(node.id) != nullptr;
        }
        const float x = h * static_cast<float>(level);
        const QString caption = heldInAPage(node, x);
        const float rowHeight = std::max(h, request.lineStep * static_cast<float>(CountLines(caption)));
        // The connectors join this row's first line to the middle of the
        // first line of the row above.
        float above = top + h / 2;
        top += height;
        height = rowHeight;
        // A row that would reach past the page's foot starts the next one,
        // so that no label stands over the foot.
        if (top + rowHeight > usable) {
            document.PageBreaks.Add();
            top = h;
            above = h / 2;
        }
        const float middle = top + h / 2;
        if (level > 1) {
            addConnector(document, x - h, middle, x, middle, request);
            addConnector(document, x - h, middle, x - h, above, request);
            for (qint32 j = 1; j <= level - 2; ++j) {
                if (continued[static_cast<std::size_t>(j)])
                    addConnector(document, h * static_cast<float>(j), middle, h * static_cast<float>(j), above, request);
            }
        } else if (i > 1) {
            addConnector(document, x, middle, x, above, request);
        }
        addStructureLabel(document, caption, x, top, width, top + rowHeight, request);
    }
    document.Labels.Add(QString(), 0, 0, width, request.fontSize, false);
}

bool AddStructure(const StructureRequest& request)
{
    try {
        if (request.table.isEmpty()) {
            ui::msgBox(byLanguage(request.dialogLanguage, QStringLiteral("Error"), QStringLiteral("Fehler")),
                       ui::vbOKOnly, QString::fromLatin1(kControlTitle));
            return false;
        }
        std::optional<CVTYDBase> reader;
        if (request.database) {
            reader.emplace(request.database);
        } else {
            reader.emplace();
            if (const qint16 opened = reader->OpenDataBase(request.databaseFile); opened != readresult::Ok) {
                if (opened == readresult::Failed)
                    ui::msgBox(byLanguage(request.dialogLanguage, QStringLiteral("Could not open database"),
                                          QStringLiteral("Datenbank konnte nicht geöffnet werden")),
                               ui::vbExclamation | ui::vbOKOnly, QString::fromLatin1(kControlTitle));
                return false;
            }
        }
        clsNodes tree;
        readTree(*reader, request, tree);
        clsNodes display = WalkStructure(tree, request.startId, request.maxLevels);
        if (display.count() == 0) {
            // Nothing to lay out: said as the node reports say it, no empty page.
            const bool studies = request.studyTree;
            ui::msgBox(byLanguage(request.dialogLanguage,
                                  studies ? QStringLiteral("No studies in database")
                                          : QStringLiteral("No nodes in database or incorrect table name"),
                                  studies ? QStringLiteral("Keine Studien in Datenbank")
                                          : QStringLiteral("Keine Knoten in Datenbank oder falscher Tabellenname")),
                       ui::vbExclamation | ui::vbOKOnly, QString::fromLatin1(kControlTitle));
            return false;
        }
        LayoutStructure(PrintDocument(), display, request);
        return true;
    } catch (const ui::RuntimeError& e) {
        if (e.number() != 1)
            ShowErrorBox(QStringLiteral("AddStructure.frmReport"), e.number());
    } catch (const dao::DaoError& e) {
        ShowErrorBox(QStringLiteral("AddStructure.frmReport"), e.number());
    }
    return false;
}

} // namespace vty::printctl
