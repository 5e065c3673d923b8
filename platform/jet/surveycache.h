#pragma once
#include "progresssink.h"

#include <QString>

namespace vty::jet {

// Survey data files arrive as Jet files. Each converts on first use into an
// SQLite copy in the user folder's cache/, named after its path, size and
// modification time; the copy is used until the source changes, and older
// copies of the same source are removed then.
class SurveyCache {
public:
    // `cacheDir` empty: the cache/ folder of the user folder.
    explicit SurveyCache(QString cacheDir = {});

    // The user folder's cache: $VANTRY_DATA/cache, else
    // $XDG_DATA_HOME/Vantry/cache (~/.local/share/Vantry/cache).
    static QString defaultCacheDir();

    // The SQLite copy of `jetPath`, converted now when missing or out of date.
    // Throws JetError (the cache is left as it was).
    QString resolve(const QString& jetPath, ProgressSink& progress) const;
    QString resolve(const QString& jetPath) const;

    // Where the copy of `jetPath` in its present state lives.
    QString cachePathFor(const QString& jetPath) const;

private:
    QString sourceKey(const QString& jetPath) const;
    void removeStaleCopies(const QString& jetPath, const QString& keep) const;

    QString m_dir;
};

} // namespace vty::jet
