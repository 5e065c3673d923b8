#pragma once
// A write the user waits for (an edit saved from its dialog). While one is
// open on this thread, everything a connection that may write does, the
// write itself and what it reads first, waits for another program's lock as
// a read does: the long-statement handler is asked (the program's progress
// window with Cancel; Cancel fails the write with 3059), and a lock that
// stays longer than the read lock wait fails it with 3050, whose
// ErrorInfo::file names the file. Nothing is written then. A transaction
// begun inside one takes its write lock first, so that it is waited for so
// even where the transaction reads before it writes (transactionlevels.h).
// Any other write waits the lock wait and fails as locked (3260), asking
// nobody.

namespace vty::dao {

class WaitingWrite {
public:
    WaitingWrite();
    ~WaitingWrite();
    WaitingWrite(const WaitingWrite&) = delete;
    WaitingWrite& operator=(const WaitingWrite&) = delete;

    static bool isOpen();
};

} // namespace vty::dao
