#pragma once
// What a call of the layer noticed and the program is told (another file
// put under a database's name in place of the one open) is told once the
// call has ended: the program's handler shows a window and runs events, in
// which other handlers reach the layer, and none of them may find a call
// of the layer half done. A call made inside a call (the layer using
// itself, a handler reaching it) tells nothing of its own: the outermost
// tells everything once it ends, also when it ends by an exception.
#include <functional>

namespace vty::dao::detail {

// One public call of the layer (a Database's use, a transaction begun), for
// its lifetime on this thread.
class LayerCall {
public:
    LayerCall();
    ~LayerCall();
    LayerCall(const LayerCall&) = delete;
    LayerCall& operator=(const LayerCall&) = delete;
};

// Runs `tell` once the outermost call of this thread has ended; at once
// when no call is open.
void tellAfterTheCall(std::function<void()> tell);

} // namespace vty::dao::detail
