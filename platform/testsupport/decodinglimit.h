#pragma once
// Qt's limit on what decoding one picture may allocate, lowered for one
// scope: a small picture made by a test then stands for one that passes the
// default limit of 128 MB (a 7,000 x 7,000 photograph).
#include <QImageReader>

namespace vty::test {

class DecodingLimit {
public:
    explicit DecodingLimit(int megabytes) : m_previous(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~DecodingLimit() { QImageReader::setAllocationLimit(m_previous); }
    DecodingLimit(const DecodingLimit&) = delete;
    DecodingLimit& operator=(const DecodingLimit&) = delete;

private:
    int m_previous;
};

} // namespace vty::test
