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
