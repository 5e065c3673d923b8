#pragma once
// Small show-card pictures: a card with one answer row per option, drawn
// without fonts so that the bytes are the same on every machine.

#include <QByteArray>

#include "surveymodel.h"

namespace vty::samplegen {

// The PNG bytes of a show card; the English card has its own accent colour.
QByteArray renderShowCard(const ShowCardDef& card, bool english);

} // namespace vty::samplegen
