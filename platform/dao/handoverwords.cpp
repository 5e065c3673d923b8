/*
 * Turns the state a hand-over ended in into the clause, in English and German, that tells the user
 * why a database is not read or opened. The second function asks the first, then adds the causes
 * that only refuse an open, and falls back to a general clause. Both depend on their argument
 * alone, so they can be called in any order.
 */
#include "handoverwords.h"

namespace vty::dao::detail {

std::optional<RefusalWhy> whyNothingIsRead(Handover::Now now)
{
    // Without a default, a compiler that warns of unhandled enumerators points here when Now gains
    // a value; left out, that value would yield no clause, as if reading could go on.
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
    // The last two have a clause only where an open is refused.
    case Handover::Now::AtItsFile:
    case Handover::Now::Free:
    case Handover::Now::OldFileInUse:
    case Handover::Now::AnotherProgramsMemory:
    case Handover::Now::GoneFileWritten:
        break;
    }
    return std::nullopt;
}

// Gives a clause for any value: LogNotRemoved gets its own from the first call, GoneFileWritten
// passes that and gets its own from the switch, OldFileInUse reaches the last return.
RefusalWhy whyTheNameIsNotOpened(Handover::Now now)
{
    if (const std::optional<RefusalWhy> why = whyNothingIsRead(now))
        return *why;
    switch (now) {
    case Handover::Now::AnotherProgramsMemory:
        return RefusalWhy{QStringLiteral("a program that still has the old file open keeps the old file's shared memory (-shm) beside "
                                         "its name until that program uses the file once more or is closed"),
                          QStringLiteral("ein Programm, das die alte Datei noch geöffnet hat, hält deren gemeinsamen Speicher (-shm) "
                                         "neben ihrem Namen, bis es die Datei noch einmal benutzt oder geschlossen wird")};
    case Handover::Now::GoneFileWritten:
        return RefusalWhy{QStringLiteral("another program still writes into the old file, whose journal (-journal) lies beside its "
                                         "name until that write has ended"),
                          QStringLiteral("ein anderes Programm schreibt noch in die alte Datei, deren Journal (-journal) neben ihrem "
                                         "Namen liegt, bis dieses Schreiben beendet ist")};
    // AtItsFile and Free would end here too and get the general clause, so callers pass only a
    // refusal.
    default:
        break;
    }
    // OldFileInUse does not tell which companion is in the way, so all three are named.
    return RefusalWhy{QStringLiteral("what the old file left beside its name (-wal, -shm or -journal) is still in use until the "
                                     "programs that have the old file open use it once more or are closed"),
                      QStringLiteral("was die alte Datei neben ihrem Namen hinterlassen hat (-wal, -shm oder -journal), wird noch "
                                     "benutzt, bis die Programme, die die alte Datei geöffnet haben, sie noch einmal benutzen oder "
                                     "geschlossen werden")};
}

} // namespace vty::dao::detail
