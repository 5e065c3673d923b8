// The helper's report as the program reads it: however the bytes arrive
// (all at once, line by line, cut inside a line), every line is taken once
// and in order, and a sink that asks to stop after a progress report gets no
// further report: a Cancel pressed while the progress shows acts at once.
#include "readermessages.h"

#include "qstringprint.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vty::jet;

namespace {

class CountingSink : public ProgressSink {
public:
    explicit CountingSink(int cancelAfter = -1) : m_cancelAfter(cancelAfter) {}
    void progress(const ConversionProgress& state) override { reports.push_back(state.rowsDone); }
    bool cancelled() const override
    {
        return m_cancelAfter >= 0 && static_cast<int>(reports.size()) >= m_cancelAfter;
    }

    std::vector<std::int64_t> reports;

private:
    int m_cancelAfter;
};

const QByteArray kConversion = "P 0 2 0 4000\n"
                               "P 1 2 2000 4000\n"
                               "P 2 2 4000 4000\n"
                               "Q qry_TopicVariable\n"
                               "X q%20one:%20no%20SQL\n"
                               "C 2 0 4000\n"
                               "K\n";

// The report cut into pieces of `size` bytes (all of it at once for 0).
std::vector<QByteArray> pieces(const QByteArray& bytes, qsizetype size)
{
    if (size == 0)
        return {bytes};
    std::vector<QByteArray> cut;
    for (qsizetype at = 0; at < bytes.size(); at += size)
        cut.push_back(bytes.mid(at, size));
    return cut;
}

const qsizetype kPieceSizes[] = {0, 1, 5, 13, 14};

TEST(ReaderMessages, TakeEveryLineOnceInOrderHoweverTheBytesArrive)
{
    for (const qsizetype size : kPieceSizes) {
        SCOPED_TRACE(size);
        ReaderMessages messages;
        CountingSink sink;
        for (const QByteArray& piece : pieces(kConversion, size))
            EXPECT_TRUE(messages.take(piece, sink));
        EXPECT_EQ(sink.reports, (std::vector<std::int64_t>{0, 2000, 4000}));
        EXPECT_EQ(messages.report.queries, QStringList{QStringLiteral("qry_TopicVariable")});
        EXPECT_EQ(messages.report.droppedQueries, QStringList{QStringLiteral("q one: no SQL")});
        EXPECT_EQ(messages.report.tables, 2);
        EXPECT_EQ(messages.report.rows, 4000);
        EXPECT_TRUE(messages.finished);
        EXPECT_FALSE(messages.failed);
    }
}

TEST(ReaderMessages, ASinkThatAsksToStopGetsNoFurtherReport)
{
    for (const int cancelAfter : {1, 2}) {
        for (const qsizetype size : kPieceSizes) {
            SCOPED_TRACE(testing::Message() << "cancel after " << cancelAfter << ", pieces of " << size);
            ReaderMessages messages;
            CountingSink sink(cancelAfter);
            int stops = 0;
            for (const QByteArray& piece : pieces(kConversion, size)) {
                if (!messages.take(piece, sink)) {
                    ++stops;
                    break; // the caller stops the helper here
                }
            }
            EXPECT_EQ(stops, 1);
            EXPECT_EQ(sink.reports.size(), static_cast<std::size_t>(cancelAfter));
            EXPECT_FALSE(messages.finished);
        }
    }
}

TEST(ReaderMessages, AFailureIsTakenWithItsKindAndText)
{
    ReaderMessages messages;
    CountingSink sink;
    const QByteArray line = "E " + QByteArray::number(static_cast<int>(JetErrorKind::Truncated)) + " page%20beyond%20the%20end\n";
    EXPECT_TRUE(messages.take(line, sink));
    EXPECT_TRUE(messages.failed);
    EXPECT_EQ(messages.errorKind, JetErrorKind::Truncated);
    EXPECT_EQ(messages.errorText, QStringLiteral("page beyond the end"));
    EXPECT_FALSE(messages.finished);
}

TEST(ReaderMessages, TheTableListOfAListingRun)
{
    ReaderMessages messages;
    CountingSink sink;
    EXPECT_TRUE(messages.take("T tkey_Study\nT Order%20Details\nK\n", sink));
    EXPECT_EQ(messages.tables, (QStringList{QStringLiteral("tkey_Study"), QStringLiteral("Order Details")}));
    EXPECT_TRUE(messages.finished);
}

} // namespace
