#pragma once
// For the tests of whole-file writes only, which include it (no header of
// the library does): a step run in every write in place of the process
// between the look at its target and the open of the file there
// (openDescriptorInPlace, wholefile.h), where another program can put a
// file in the name's place.
#include <QByteArray>

#include <functional>

namespace vty::files::detail {

// While the object lasts, `step` runs there; it is given the target looked
// at. One at a time, made and ended while no other thread writes in place.
class BetweenLookAndOpen {
public:
    explicit BetweenLookAndOpen(std::function<void(const QByteArray& target)> step);
    ~BetweenLookAndOpen();
    BetweenLookAndOpen(const BetweenLookAndOpen&) = delete;
    BetweenLookAndOpen& operator=(const BetweenLookAndOpen&) = delete;
};

} // namespace vty::files::detail
