#include "aftercall.h"

#include <utility>
#include <vector>

namespace vty::dao::detail {

namespace {

thread_local int t_openCalls = 0;
thread_local std::vector<std::function<void()>> t_pending;

// Tells what is pending, in the order it was noticed. A teller that fails
// stays the program's affair: the call it came after has ended already.
void tellPending()
{
    while (!t_pending.empty()) {
        const std::function<void()> tell = std::move(t_pending.front());
        t_pending.erase(t_pending.begin());
        try {
            tell();
        } catch (...) {
        }
    }
}

} // namespace

LayerCall::LayerCall() { ++t_openCalls; }

LayerCall::~LayerCall()
{
    if (--t_openCalls == 0)
        tellPending();
}

void tellAfterTheCall(std::function<void()> tell)
{
    t_pending.push_back(std::move(tell));
    if (t_openCalls == 0)
        tellPending();
}

} // namespace vty::dao::detail
