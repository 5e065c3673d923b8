#pragma once
// For the layer's tests only, which include it (no header of the layer
// does): what runs between the judgement of a file put in an open
// database's place and its open there, where another program's rename may
// land. Empty: nothing.
#include <functional>

namespace vty::dao::detail {

std::function<void()>& beforeOpeningInPlace();

} // namespace vty::dao::detail
