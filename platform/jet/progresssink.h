#pragma once
#include <cstdint>

namespace vty::jet {

// How far a conversion has got. Totals are -1 while unknown.
struct ConversionProgress {
    int tablesDone = 0;
    int tablesTotal = -1;
    std::int64_t rowsDone = 0;
    std::int64_t rowsTotal = -1;
};

// Receives progress between batches of rows and may stop the conversion.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void progress(const ConversionProgress& state) = 0;
    virtual bool cancelled() const = 0;
};

// For callers that show nothing and never cancel.
class SilentProgress final : public ProgressSink {
public:
    void progress(const ConversionProgress&) override {}
    bool cancelled() const override { return false; }
};

} // namespace vty::jet
