#pragma once
// The language of the messages composed below the windows: the database
// layer's error descriptions and the run-time errors' standard
// descriptions. It is the interface language, which the program names by a
// function asked at each message (the interface language may change while
// the program runs); without one the messages are English. One for the
// whole process, whatever library composes the message.
#include "language.h"

#include <functional>

namespace vty::ui {

void setMessageLanguage(std::function<Language()> language);
Language messageLanguage();

} // namespace vty::ui
