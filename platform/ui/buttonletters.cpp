/*
 * Gives a box's buttons their letters and finds the button a pressed key belongs to. Letters live
 * only in the captions as Qt's "&" marks: giveLetters writes them with setText, and buttonOfLetter
 * reads them back through the same letterKey, so a caption changed later changes its letter too.
 */
#include "buttonletters.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

namespace vty::ui {

namespace {

// The key of the caption's letter; none where it has no letter.
int letterKey(const QString& caption)
{
    // Qt gives the mnemonic as Alt with the key; key() drops the Alt, so the result compares with
    // a plain key press.
    const QKeySequence mnemonic = QKeySequence::mnemonic(caption);
    return mnemonic.isEmpty() ? 0 : mnemonic[0].key();
}

// The caption with its first letter or digit whose key none of ‹taken›
// has marked; "&&" stands for an ampersand and is passed over.
QString withFreeLetter(const QString& caption, QList<int>& taken)
{
    for (qsizetype at = 0; at < caption.size(); ++at) {
        const QChar c = caption.at(at);
        if (c == u'&') {
            ++at;
            continue;
        }
        if (!c.isLetterOrNumber())
            continue;
        const QString marked = caption.left(at) + u'&' + caption.mid(at);
        const int key = letterKey(marked);
        if (key != 0 && !taken.contains(key)) {
            taken << key;
            return marked;
        }
    }
    return caption;
}

} // namespace

QStringList captionsWithLetters(const QStringList& captions)
{
    // Marked letters are collected first, so that no earlier caption takes one: "Abbrechen", "&Ab"
    // gives "A&bbrechen", "&Ab".
    QList<int> taken;
    for (const QString& caption : captions)
        if (const int key = letterKey(caption))
            taken << key;
    QStringList marked;
    for (const QString& caption : captions)
        marked << (caption.isEmpty() || letterKey(caption) != 0 ? caption : withFreeLetter(caption, taken));
    return marked;
}

void giveLetters(const QList<QPushButton*>& buttons)
{
    QStringList captions;
    for (const QPushButton* button : buttons)
        captions << button->text();
    const QStringList marked = captionsWithLetters(captions);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setText(marked.at(i));
}

QPushButton* buttonOfLetter(const QList<QPushButton*>& buttons, const QKeyEvent& event)
{
    // Shift may be held. Key 0 must stop here, as letterKey gives 0 for a caption without a letter
    // and would match it.
    if (event.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier) || event.key() == 0)
        return nullptr;
    for (QPushButton* button : buttons)
        if (button->isVisible() && button->isEnabled() && letterKey(button->text()) == event.key())
            return button;
    return nullptr;
}

} // namespace vty::ui
