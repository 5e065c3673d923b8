/*
 * Reads a stored table's content and layout strings in stages and keeps what each stage yields, so
 * that a failure still leaves something to show. The display carries its failure along, and
 * failureText and failureNumber turn that into a message and an error number. Cell alignment takes
 * two steps: cellAlignmentCode picks a code, and qtAlignment translates it, looking at the text
 * for general alignment.
 */
#include "storedtabledisplay.h"

#include "numberfield.h"
#include "tableproblem.h"

namespace vty::browser {

namespace rs = vty::resultstrings;

namespace {

constexpr int kGeneral = 9;
constexpr int kResetSize = 3;

// Accepts a decimal comma and one trailing percent sign: "12,5 %" is read as 12.5. "1.234,5"
// becomes "1.234.5" and fails, as does an empty text.
bool looksNumeric(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    t = t.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

} // namespace

QString valuesCaption(const QString& modeLetter, const std::function<QString(const QString&)>& getText)
{
    if (modeLetter == QLatin1String("S"))
        return getText(QStringLiteral("Spaltenprozente"));
    if (modeLetter == QLatin1String("Z"))
        return getText(QStringLiteral("Zeilenprozente"));
    if (modeLetter == QLatin1String("G"))
        return getText(QStringLiteral("Gesamtprozente"));
    // Any other letter, an empty one included, ends up here.
    return getText(QStringLiteral("absolute Werte"));
}

StoredTableDisplay storedTableDisplay(const QString& content, const QString& layout)
{
    StoredTableDisplay d;
    // The empty grid is set up first, because the early returns below leave it in place.
    d.content.columns = kResetSize;
    d.content.rows = kResetSize;
    const rs::TableContentRead read = rs::readTableString(content);
    if (read.rejected) {
        d.rejected = true;
        return d;
    }
    d.title = read.content.title;
    // The kind is looked at before the failure, so a crosstab whose cells can't be read still gets
    // its header counts and values label.
    if (read.content.kind == QLatin1String("Xtab")) {
        d.fixedRows = 2;
        d.fixedColumns = 2;
        d.valuesVisible = true;
        d.valuesMode = read.content.displayMode;
    }
    using Where = StoredTableDisplay::Failure::Where;
    if (read.failure) {
        d.failure = StoredTableDisplay::Failure{Where::Content, *read.failure};
        return d;
    }
    // A grid takes no fewer rows and columns than it has header rows and columns.
    if (read.content.rows < d.fixedRows || read.content.columns < d.fixedColumns) {
        // A crosstab announcing 2 rows and 1 column stops here, since 1 is less than its 2 header
        // columns. The announced counts go into the failure, while the grid stays 3 × 3.
        d.failure = StoredTableDisplay::Failure{Where::Counts, {}, read.content.columns, read.content.rows};
        return d;
    }
    d.content = read.content;
    const rs::TableLayoutRead layoutRead = rs::readTableLayoutString(layout);
    d.layoutGiven = !layoutRead.empty;
    // Taken over before the failure is checked, so whatever the reader returned up to a bad field
    // is kept.
    d.layout = layoutRead.layout;
    if (layoutRead.failure)
        d.failure = StoredTableDisplay::Failure{Where::Layout, *layoutRead.failure};
    return d;
}

std::optional<QString> failureText(const StoredTableDisplay& display, vty::ui::Language language)
{
    using Where = StoredTableDisplay::Failure::Where;
    if (!display.failure)
        return std::nullopt;
    if (display.failure->where == Where::Counts)
        return rs::tooFewHeadersProblem(display.failure->columns, display.failure->rows, display.fixedColumns,
                                        display.fixedRows, language);
    if (display.failure->where == Where::Layout)
        return rs::fieldProblem(display.failure->field, true, language);
    return rs::fieldProblem(display.failure->field, false, language);
}

int failureNumber(const StoredTableDisplay::Failure& failure)
{
    // A counts failure holds only a default field, so its number has to come from elsewhere.
    return failure.where == StoredTableDisplay::Failure::Where::Counts ? rs::readerror::BadCount : failure.field.number;
}

int cellAlignmentCode(const rs::TableLayout& layout, bool layoutGiven, int row, int column)
{
    if (!layoutGiven)
        return kGeneral;
    const int own = layout.cellAlignment(row, column);
    // A cell's 0 means it has none of its own, so code 0, left and top, can only come from the
    // column.
    if (own != 0)
        return own;
    if (column >= 0 && static_cast<size_t>(column) < layout.columnAlignments.size())
        return layout.columnAlignments[static_cast<size_t>(column)];
    return kGeneral;
}

Qt::Alignment qtAlignment(int code, const QString& text)
{
    // Every code outside 0 to 8 counts as general, not just 9, which also keeps the table lookups
    // below in range.
    if (code < 0 || code > 8) {
        const Qt::Alignment horizontal = looksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft;
        return horizontal | Qt::AlignVCenter;
    }
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // The codes run through the vertical places first: 7 gives 7 / 3 = 2, right, and 7 % 3 = 1,
    // centred in height.
    return horizontal[code / 3] | vertical[code % 3];
}

} // namespace vty::browser
