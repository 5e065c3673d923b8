/*
 * Keeps one replaceable function that names the message language, guarded by a mutex; English
 * while none is set.
 */
#include "messagelanguage.h"

#include <mutex>

namespace vty::ui {

namespace {

std::mutex g_languageMutex;

std::function<Language()>& languageSource()
{
    static std::function<Language()> source;
    return source;
}

} // namespace

void setMessageLanguage(std::function<Language()> language)
{
    std::lock_guard lock(g_languageMutex);
    languageSource() = std::move(language);
}

Language messageLanguage()
{
    std::function<Language()> source;
    {
        std::lock_guard lock(g_languageMutex);
        source = languageSource();
    }
    // Called on the copy, outside the lock, so a source may itself call setMessageLanguage without
    // deadlock.
    return source ? source() : Language::English;
}

} // namespace vty::ui
