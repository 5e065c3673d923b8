#pragma once
// The options of the registry: the current user's key of the program, with
// the machine-wide defaults key as second source.
#include "options.h"
#include "programkeys.h"
#include "registry.h"

#include <QList>
#include <QPair>

namespace vty::services {

// The keys as the profile class takes them (with a closing backslash).
inline const QString kProgramKey = vty::registry::kProgramKeyPath + QLatin1Char('\\');
inline const QString kDefaultsKey = vty::registry::kProgramDefaultsKeyPath + QLatin1Char('\\');

// Reads a value through the profile class (GetRegistryEntry): the user's
// key, then the machine defaults, then the default given. The store reads
// each hive file once, at its first read, and answers every read from that:
// all options at one moment; a store made later sees later changes.
class RegistryOptionStore : public OptionStore {
public:
    QVariant read(const QString& valueName, const QVariant& defaultValue) override;

private:
    vty::registry::Reading m_registry;
};

// Reads every option of the program's registry keys into the record.
void ReadOptionsFromRegistry();

// Writes one value as text under the current user's key (an empty text is
// stored as a single blank); false when it cannot be written.
bool writeUserValue(const QString& valueName, const QString& text);

// Writes several values as texts under the current user's key in one step,
// each as writeUserValue would; false (and nothing written) when the user's
// hive cannot be written, and then `failure` (when given) says why.
bool writeUserValues(const QList<QPair<QString, QString>>& values, vty::files::WriteError* failure = nullptr);

// The profile class speaks the UI language of the program.
void connectProfileToUiLanguage();

} // namespace vty::services
