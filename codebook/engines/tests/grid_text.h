// Test helper: the texts of a grid row joined by "|".
#pragma once

#include "resultgrid.h"

#include <QStringList>

#include <initializer_list>
#include <ostream>
#include <vector>

inline QString S(const char* s) { return QString::fromUtf8(s); }

inline QStringList L(const std::vector<const char*>& items)
{
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

// Reads the cells left to right and keeps an empty one as an empty piece, so the cells a, empty, b
// give "a||b" and a shifted column shows up in a comparison.
inline QString rowText(const vty::engines::ResultGrid& g, int r)
{
    QStringList cells;
    for (int c = 0; c < g.cols(); ++c)
        cells << g.text(r, c);
    return cells.join(u'|');
}

inline QStringList gridText(const vty::engines::ResultGrid& g)
{
    QStringList rows;
    for (int r = 0; r < g.rows(); ++r)
        rows << rowText(g, r);
    return rows;
}

// GoogleTest finds PrintTo by the namespace of its argument, so both overloads must sit where Qt
// declares its types.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '\n' << l.join(u'\n').toStdString(); }
QT_END_NAMESPACE
