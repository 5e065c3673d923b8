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
#include <limits>
#include <optional>
#include <vector>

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

// A name a node's row shows: as the codebook holds it, and as the row
// prints it (the variable count after the original-language name).
struct ShownName {
    QString stored;
    QString shown;
};

// The names of a node's row, one below the other: in both languages the
// English name first.
std::vector<ShownName> namesOf(const clsNodeAttributes& node, const StructureRequest& request)
{
    const QString count = request.showVarCounts ? QStringLiteral(" (%1)").arg(node.VarCount) : QString();
    switch (request.contentLanguage) {
    case ContentLanguage::Original:
        return {{node.Name, node.Name + count}};
    case ContentLanguage::English:
        return {{node.NameEn, node.NameEn + count}};
    case ContentLanguage::Both:
        return {{node.NameEn, node.NameEn}, {node.Name, node.Name + count}};
    case ContentLanguage::None:
        break;
    }
    return {};
}

// A label's characters are this much of its font size wide on average, and
// it keeps this far from its text (mm).
constexpr float kStructureCharWidth = 0.4f;
constexpr float kStructureCellSpacing = 0.4f;

// A node's label as every label of the structure is set: its font, the
// room around its text, its words wrapped.
void styleStructureLabel(clsLabelExAttributes& label, const StructureRequest& request)
{
    label.FontName = request.fontName;
    label.CharWidth = static_cast<float>(request.fontSize) * kStructureCharWidth;
    label.CharHeight = request.fontSize;
    label.PositionIsAbsolute = true;
    label.CellSpacing = kStructureCellSpacing;
    label.BorderWidth = 0;
    label.BorderColor = 0;
    label.WordWrap = true;
}

void addStructureLabel(clsPrint& document, const QString& caption, float left, float top, float right, float bottom,
                       const StructureRequest& request)
{
    clsLabelExAttributes& label = document.LabelsEx.Add(caption);
    styleStructureLabel(label, request);
    label.Left = left;
    label.Top = top;
    label.Right = right;
    label.Bottom = bottom;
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
    // A little room is left for the painter's rounding of the stretched font.
    const auto textWidth = [&](float left) {
        return mmToMeasurePixels(std::max((width - left - 2 * kStructureCellSpacing) * 0.97f, 0.0f));
    };
    // A row higher than the room a page gives it (below the first row's top
    // on a fresh page) fills that room, where its label sets its lines at
    // its font's pitch, closer than the rows stand. Only a name whose lines
    // that room cannot hold is shortened: it keeps the lines the room holds,
    // its last ending in "…", two names sharing them as a node's headings
    // do, and the run says each name it shortens in full, once, as the
    // codebook holds it (a study's title as titles are).
    const float room = std::max(usable - h, h);
    clsLabelExAttributes style;
    styleStructureLabel(style, request);
    const qint32 heldLines = ExtendedLabelLinesHeld(style, room);
    QSet<QString> said;
    const auto say = [&](const QString& name) {
        if (said.contains(name))
            return;
        said.insert(name);
        ui::msgBox(request.studyTree ? PrintedShortenedText(name, request.dialogLanguage)
                                     : ShortenedNodeNameText(name, request.dialogLanguage),
                   ui::vbInformation | ui::vbOKOnly);
    };
    const auto caption = [&](const clsNodeAttributes& node, float left) {
        const std::vector<ShownName> names = namesOf(node, request);
        QStringList shown;
        std::vector<qint32> lines;
        for (const ShownName& name : names) {
            QString text = name.shown;
            WrapText(text, defaultTextMeasurer(), font, textWidth(left), widthFactor);
            lines.push_back(CountLines(text));
            shown << text;
        }
        const std::vector<qint32> kept = KeptNameLines(lines, heldLines);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (kept[i] >= lines[i])
                continue;
            const auto at = static_cast<qsizetype>(i);
            shown[at] = shortenedToLines(shown[at], kept[i], defaultTextMeasurer(), font, textWidth(left), widthFactor);
            say(names[i].stored);
        }
        return shown.join(QStringLiteral("\r\n"));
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
        const QString text = caption(node, x);
        const float rowHeight = std::max(h, std::min(request.lineStep * static_cast<float>(CountLines(text)), room));
        // The connectors join this row's first line to the middle of the
        // first line of the row above.
        float above = top + h / 2;
        top += height;
        height = rowHeight;
        // A row that would reach past the page's foot starts the next one,
        // so that no label stands over the foot (one that begins its page
        // has the most room a page gives it there).
        if (top > h && top + rowHeight > usable) {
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
        addStructureLabel(document, text, x, top, width, top + rowHeight, request);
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
        // What the layer says plainly ends the report in its words.
        if (codebookdb::plainFailure(e))
            throw;
        ShowErrorBox(QStringLiteral("AddStructure.frmReport"), e.number());
    }
    return false;
}

} // namespace vty::printctl
