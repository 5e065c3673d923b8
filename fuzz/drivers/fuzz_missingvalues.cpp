// libFuzzer driver: see fuzztargets.h.
#include "fuzztargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return vty::fuzz::missingValues(data, size);
}
