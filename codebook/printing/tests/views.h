#pragma once
// A view table of two tree types: 1 the study tree "Studien" (table
// "Study"), 2 the category tree "Themen" (table "Topic").
#include "dboptions.h"

inline vty::services::CViewTable twoViews()
{
    vty::services::CViewTable views;
    views.append({QStringLiteral("Studien"), QStringLiteral("Study"), QStringLiteral("1"), QStringLiteral("Studies"),
                  QStringLiteral("Studienbeschreibung"), QStringLiteral("Study description"), {}, {}, {}});
    views.append({QStringLiteral("Themen"), QStringLiteral("Topic"), QStringLiteral("2"), QStringLiteral("Topics"),
                  QStringLiteral("Themenbeschreibung"), QStringLiteral("Topic description"), {}, {}, {}});
    return views;
}

// The two tree types and a second study tree 3 "Wellen" (table "Waves").
inline vty::services::CViewTable viewsWithTwoStudyTrees()
{
    vty::services::CViewTable views = twoViews();
    views.append({QStringLiteral("Wellen"), QStringLiteral("Waves"), QStringLiteral("1"), QStringLiteral("Waves"),
                  QStringLiteral("Wellenbeschreibung"), QStringLiteral("Wave description"), {}, {}, {}});
    return views;
}
