#pragma once
// A numbered run-time error, as the programs report them ("Error: 91. ..."):
// thrown where a step cannot go on, caught by the procedure that reports it.
#include "language.h"

#include <QString>
#include <exception>
#include <string>

namespace vty::ui {

// The standard description of a run-time error number in a language;
// numbers without one give "Application-defined or object-defined error"
// ("Anwendungs- oder objektdefinierter Fehler").
QString standardErrorDescription(int number, Language language = Language::English);

// Where the description stands in an error's report: after its label, or
// on the line below it.
enum class DescriptionPlace { AfterLabel, BelowLabel };

// The report of an error in the error boxes, in the interface language:
// where it happened, its number and its description, each on a line of its
// own with its label ("Fehler bei: ", "Fehlernummer: ", "Beschreibung: ";
// "Error at: ", "Number: ", "Description: "), the lines joined by CR LF.
QString errorReportText(Language language, const QString& place, long number, const QString& description,
                        DescriptionPlace descriptionPlace);

class RuntimeError : public std::exception {
public:
    // An empty description takes the standard one of the number.
    explicit RuntimeError(int number, const QString& description = {});

    int number() const { return m_number; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_number;
    QString m_description;
    std::string m_what;
};

// Numbers the system raises itself.
namespace err {
inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int TypeMismatch = 13;
inline constexpr int FileNotFound = 53;
inline constexpr int DiskFull = 61;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccess = 75;
inline constexpr int ObjectNotSet = 91;
inline constexpr int CannotCreateObject = 429;
inline constexpr int NoSuchMember = 438;
} // namespace err

} // namespace vty::ui
