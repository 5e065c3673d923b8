#include "handoverwords.h"

namespace vty::dao::detail {

std::optional<RefusalWhy> whyNothingIsRead(Handover::Now now)
{
    switch (now) {
    case Handover::Now::NotReadable:
        return RefusalWhy{QStringLiteral("what lies beside its name may hold the pages of another file"),
                          QStringLiteral("was neben ihrem Namen liegt, kann Seiten einer anderen Datei enthalten")};
    case Handover::Now::LogNotRemoved:
        return RefusalWhy{QStringLiteral("the old file's log (-wal) beside its name could not be removed"),
                          QStringLiteral("das Protokoll (-wal) der alten Datei neben ihrem Namen ließ sich nicht entfernen")};
    case Handover::Now::MemoryNotRemoved:
        return RefusalWhy{QStringLiteral("the old file's shared memory (-shm) beside its name could not be removed"),
                          QStringLiteral("der gemeinsame Speicher (-shm) der alten Datei neben ihrem Namen ließ sich nicht entfernen")};
    case Handover::Now::AtItsFile:
    case Handover::Now::Free:
    case Handover::Now::OldFileInUse:
        break;
    }
    return std::nullopt;
}

} // namespace vty::dao::detail
