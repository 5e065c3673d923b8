#include "fittedpath.h"

#include <QDir>
#include <QRect>
#include <QTextBoundaryFinder>

#include <optional>
#include <vector>

namespace vty::ui {

namespace {

const QString kEllipsis = QStringLiteral("…");

// A text cut between whole characters as a reader sees them.
class Characters {
public:
    explicit Characters(QString text) : m_text(std::move(text))
    {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_text);
        m_bounds.push_back(0);
        while (finder.toNextBoundary() > 0)
            m_bounds.push_back(finder.position());
        if (m_bounds.back() != m_text.size())
            m_bounds.push_back(m_text.size());
    }

    int count() const { return static_cast<int>(m_bounds.size()) - 1; }

    // The first and the last characters, ‹kept› of them in all, "…" between.
    QString shortenedInTheMiddle(int kept) const
    {
        if (kept >= count())
            return m_text;
        const int head = (kept + 1) / 2;
        const int tail = kept / 2;
        return m_text.left(m_bounds[static_cast<size_t>(head)]) + kEllipsis
            + m_text.mid(m_bounds[static_cast<size_t>(count() - tail)]);
    }

private:
    QString m_text;
    std::vector<qsizetype> m_bounds; // where each character begins, and the end
};

// The largest number in [low, high] for which ‹fits› holds, where it holds
// for every smaller one as well; nothing when it does not hold for ‹low›.
template <typename Fits>
std::optional<int> largestFitting(int low, int high, const Fits& fits)
{
    if (low > high || !fits(low))
        return std::nullopt;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

qsizetype lastSeparator(const QString& path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QDir::separator()));
}

} // namespace

bool TextRoom::holds(const QString& text) const
{
    const QRect bounds = metrics.boundingRect(QRect(QPoint(0, 0), size), flags, text);
    return bounds.width() <= size.width() && bounds.height() <= size.height();
}

QString textWithFittedPath(const QString& text, const QString& path, const TextRoom& room)
{
    const auto with = [&text](const QString& shown) { return text.arg(shown); };
    if (room.holds(with(path)))
        return with(path);

    // The folder shortened, the name (with the separator before it) whole.
    const qsizetype separator = lastSeparator(path);
    const QString name = path.mid(separator + 1);
    const QString separatorText = separator >= 0 ? path.mid(separator, 1) : QString();
    if (separator > 0) {
        const Characters folder(path.left(separator));
        const auto folderKept = [&](int kept) {
            return with(folder.shortenedInTheMiddle(kept) + separatorText + name);
        };
        if (const auto kept = largestFitting(0, folder.count() - 1, [&](int k) { return room.holds(folderKept(k)); }))
            return folderKept(*kept);
    }

    // Not even the name stands whole: it is shortened too.
    const QString folderLeft = separator > 0 ? kEllipsis + separatorText : separatorText;
    const Characters nameCharacters(name);
    const auto nameKept = [&](int kept) { return with(folderLeft + nameCharacters.shortenedInTheMiddle(kept)); };
    if (const auto kept = largestFitting(1, nameCharacters.count() - 1, [&](int k) { return room.holds(nameKept(k)); }))
        return nameKept(*kept);
    return with(kEllipsis);
}

} // namespace vty::ui
