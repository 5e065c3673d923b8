/*
 * Counts open objects per thread, so nested ones keep isOpen() true until the last ends.
 */
#include "waitingwrite.h"

namespace vty::dao {

namespace {
thread_local int t_waitingWrites = 0;
} // namespace

WaitingWrite::WaitingWrite() { ++t_waitingWrites; }
WaitingWrite::~WaitingWrite() { --t_waitingWrites; }
bool WaitingWrite::isOpen() { return t_waitingWrites > 0; }

} // namespace vty::dao
