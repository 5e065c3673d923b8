/*
 * Turns an error number into text and carries it in an exception. RuntimeError keeps the
 * description it is given, or takes one from a fixed table of English and German texts when that
 * is empty, and settles all its texts at construction. errorReportText works apart from the
 * exception: its caller passes place, number and description, and it adds the labels and line
 * breaks.
 */
#include "runtimeerror.h"

#include "messagelanguage.h"

namespace vty::ui {

QString standardErrorDescription(int number, Language language)
{
    struct Description {
        int number;
        const char* english;
        const char* german;
    };
    // The search below stops at the first match, so a second row with the same number would not be
    // reached. The rows need no order.
    static constexpr Description descriptions[] = {
        {3, "Return without GoSub", "Return ohne GoSub"},
        {5, "Invalid procedure call or argument", "Unzulässiger Prozeduraufruf oder ungültiges Argument"},
        {6, "Overflow", "Überlauf"},
        {7, "Out of memory", "Nicht genügend Speicher"},
        {9, "Subscript out of range", "Index außerhalb des gültigen Bereichs"},
        {11, "Division by zero", "Division durch Null"},
        {13, "Type mismatch", "Typen unverträglich"},
        {28, "Out of stack space", "Nicht genügend Stapelspeicher"},
        {52, "Bad file name or number", "Dateiname oder -nummer falsch"},
        {53, "File not found", "Datei nicht gefunden"},
        {55, "File already open", "Datei bereits geöffnet"},
        {57, "Device I/O error", "Fehler beim Lesen von oder Schreiben auf das Gerät"},
        {58, "File already exists", "Datei existiert bereits"},
        {61, "Disk full", "Datenträger voll"},
        {62, "Input past end of file", "Einlesen hinter Dateiende"},
        {70, "Permission denied", "Zugriff verweigert"},
        {75, "Path/File access error", "Fehler beim Zugriff auf Pfad/Datei"},
        {76, "Path not found", "Pfad nicht gefunden"},
        {91, "Object variable or With block variable not set", "Objektvariable oder With-Blockvariable nicht festgelegt"},
        {94, "Invalid use of Null", "Unzulässige Verwendung von Null"},
        {343, "Object not an array", "Objekt ist kein Datenfeld"},
        {380, "Invalid property value", "Unzulässiger Eigenschaftswert"},
        {429, "Component can't create object", "Die Komponente kann das Objekt nicht erstellen"},
        {438, "Object doesn't support this property or method", "Das Objekt unterstützt diese Eigenschaft oder Methode nicht"},
        {481, "Invalid picture", "Ungültiges Bild"},
    };
    for (const Description& d : descriptions) {
        // The German texts hold umlauts, so the literals are read as UTF-8 and this source must be
        // saved in it.
        if (d.number == number)
            return byLanguage(language, QString::fromUtf8(d.english), QString::fromUtf8(d.german));
    }
    return byLanguage(language, QStringLiteral("Application-defined or object-defined error"),
                      QStringLiteral("Anwendungs- oder objektdefinierter Fehler"));
}

QString standardErrorDescription(int number) { return standardErrorDescription(number, messageLanguage()); }

// Place "Load", number 53 and "File not found" in English give "Error at: Load", "Number: 53" and
// "Description: File not found", with no line break at the end. BelowLabel puts one more CR LF
// after the last label. An empty description stays empty here; the table is not asked.
QString errorReportText(Language language, const QString& place, long number, const QString& description,
                        DescriptionPlace descriptionPlace)
{
    const QString lineBreak = QStringLiteral("\r\n");
    return byLanguage(language, QStringLiteral("Error at: "), QStringLiteral("Fehler bei: ")) + place + lineBreak
           + byLanguage(language, QStringLiteral("Number: "), QStringLiteral("Fehlernummer: ")) + QString::number(number)
           + lineBreak + byLanguage(language, QStringLiteral("Description: "), QStringLiteral("Beschreibung: "))
           + (descriptionPlace == DescriptionPlace::BelowLabel ? lineBreak : QString()) + description;
}

// The members are built in the order the class declares them: m_what reads m_description and must
// stay below it. The text for what() is made here because what() is noexcept and hands out a
// pointer into the object. The description is filled in last, so a "%1" inside it stays as it is.
RuntimeError::RuntimeError(int number, const QString& description)
    : m_number(number),
      m_description(description.isEmpty() ? standardErrorDescription(number) : description),
      m_what(QStringLiteral("%1: %2").arg(number).arg(m_description).toStdString())
{
}

} // namespace vty::ui
