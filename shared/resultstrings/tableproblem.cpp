/*
 * Puts the reasons why a stored table cannot be read into English or German words. contentProblem
 * picks the first reason that applies to a split and parsed table and leaves failed fields to
 * fieldProblem. The reasons are clauses without a closing full stop, because unreadableTableText
 * sets them into its sentence and ends it.
 */
#include "tableproblem.h"

#include "numberfield.h"

namespace vty::resultstrings {

using ui::byLanguage;

QString fieldProblem(const ReadFailure& failure, bool inLayout, ui::Language language)
{
    // The German wording is a genitive, so it fits behind each of the nouns used below ("ein
    // Feld", "das Feld", "die Zahl", "die Anzahl").
    const QString part = inLayout ? byLanguage(language, QStringLiteral("of its layout"), QStringLiteral("ihres Layouts"))
                                  : byLanguage(language, QStringLiteral("of the table"), QStringLiteral("der Tabelle"));
    // Readers count positions from 0, the message counts from 1: position 12 is reported as
    // character 13.
    const QString at = QString::number(failure.position + 1);
    switch (failure.number) {
    case readerror::MissingField:
        return byLanguage(language, QStringLiteral("a field %1 ends without \";\" (character %2)"),
                          QStringLiteral("ein Feld %1 endet ohne „;“ (Zeichen %2)"))
            .arg(part, at);
    case readerror::NotANumber:
        return byLanguage(language, QStringLiteral("the field %1 at character %2 is no whole number"),
                          QStringLiteral("das Feld %1 bei Zeichen %2 ist keine ganze Zahl"))
            .arg(part, at);
    case readerror::Overflow:
        return byLanguage(language, QStringLiteral("the number %1 at character %2 lies outside -32768 to 32767"),
                          QStringLiteral("die Zahl %1 bei Zeichen %2 liegt außerhalb von -32768 bis 32767"))
            .arg(part, at);
    case readerror::BadCount:
        return byLanguage(language, QStringLiteral("the count %1 at character %2 is negative"),
                          QStringLiteral("die Anzahl %1 bei Zeichen %2 ist negativ"))
            .arg(part, at);
    // Takes an error number without wording of its own and shows the number itself, so no failure
    // goes unreported.
    default:
        return byLanguage(language, QStringLiteral("the field %1 at character %2 cannot be read (error %3)"),
                          QStringLiteral("das Feld %1 bei Zeichen %2 kann nicht gelesen werden (Fehler %3)"))
            .arg(part, at)
            .arg(failure.number);
    }
}

std::optional<QString> contentProblem(const std::optional<TableRaw>& raw, const TableContentRead& content,
                                      ui::Language language)
{
    // The checks run from the outside in, and their order matters. readTableString also rejects an
    // empty text and one with the failure marker, so both are asked for before the general
    // "rejected" reason, which would otherwise hide the more exact one.
    if (!raw)
        return byLanguage(language, QStringLiteral("the mark <TableEnd> after the table is missing"),
                          QStringLiteral("die Marke <TableEnd> nach der Tabelle fehlt"));
    if (raw->content.isEmpty())
        return byLanguage(language, QStringLiteral("it is empty"), QStringLiteral("sie ist leer"));
    if (isFailureMarker(raw->content))
        return byLanguage(language, QStringLiteral("it holds the mark of an analysis that failed (\"%1\")"),
                          QStringLiteral("sie enthält die Marke einer fehlgeschlagenen Analyse („%1“)"))
            .arg(QString::fromLatin1(kFailureMarker));
    if (content.rejected)
        return byLanguage(language, QStringLiteral("it does not begin with its title in quotes"),
                          QStringLiteral("sie beginnt nicht mit ihrem Titel in Anführungszeichen"));
    // Comes before the cells are counted: after a failed field the counts may still be 0, and the
    // comparison below would then find nothing missing.
    if (content.failure)
        return fieldProblem(*content.failure, false, language);
    const TableContent& c = content.content;
    const qint64 announced = static_cast<qint64>(c.columns) * c.rows;
    // readCells stops without a failure when cells are missing, so a short table shows up just by
    // this comparison. With 2 columns, 2 rows and two cells read, 2 < 4 gives "it holds 2 of the 4
    // cells".
    if (static_cast<qint64>(c.cells.size()) < announced)
        return byLanguage(language, QStringLiteral("it holds %1 of the %2 cells its %3 columns and %4 rows announce"),
                          QStringLiteral("sie enthält %1 der %2 Zellen, die ihre %3 Spalten und %4 Zeilen ankündigen"))
            .arg(c.cells.size())
            .arg(announced)
            .arg(c.columns)
            .arg(c.rows);
    return std::nullopt;
}

// Builds the wording and compares nothing itself; the caller decides that the counts are too
// small.
QString tooFewHeadersProblem(int columns, int rows, int headerColumns, int headerRows, ui::Language language)
{
    return byLanguage(language,
                      QStringLiteral("its counts of columns (%1) and rows (%2) leave no room for its header columns (%3) "
                                     "and rows (%4)"),
                      QStringLiteral("ihre Anzahlen der Spalten (%1) und Zeilen (%2) lassen keinen Platz für ihre "
                                     "Kopfspalten (%3) und -zeilen (%4)"))
        .arg(columns)
        .arg(rows)
        .arg(headerColumns)
        .arg(headerRows);
}

QString unreadableTableText(const QString& variable, const QString& study, const QString& why, ui::Language language)
{
    // Without a variable the study is left out too, even when it is given.
    if (variable.isEmpty())
        return byLanguage(language, QStringLiteral("The stored table cannot be read: %1."),
                          QStringLiteral("Die gespeicherte Tabelle kann nicht gelesen werden: %1."))
            .arg(why);
    if (study.isEmpty())
        return byLanguage(language, QStringLiteral("The stored table of variable %1 cannot be read: %2."),
                          QStringLiteral("Die gespeicherte Tabelle der Variablen %1 kann nicht gelesen werden: %2."))
            .arg(variable, why);
    // The three texts go in with one arg call, which replaces the markers in a single pass.
    // Chained calls would also replace a "%2" that happens to stand in a variable's name.
    return byLanguage(language, QStringLiteral("The stored table of variable %1 of study %2 cannot be read: %3."),
                      QStringLiteral("Die gespeicherte Tabelle der Variablen %1 von Studie %2 kann nicht gelesen werden: %3."))
        .arg(variable, study, why);
}

} // namespace vty::resultstrings
