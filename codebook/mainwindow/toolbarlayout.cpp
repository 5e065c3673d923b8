/*
 * Turns the view table and a few switches into the ordered list of toolbar buttons.
 * buildToolbarLayout appends fixed buttons, one button per view and one per description, with
 * separators between the groups, and then records each key's position. fixedToolTip supplies the
 * texts of the fixed keys, and viewKeyNumber leads from a view key back to its row.
 */
#include "toolbarlayout.h"

namespace vty::mainwindow {

QStringList ToolbarLayout::keys() const
{
    QStringList result;
    for (const ToolbarButton& button : buttons)
        result.append(button.separator ? QStringLiteral("|") : button.key);
    return result;
}

QString fixedToolTip(const QString& key, const std::function<QString(const QString&)>& getText)
{
    if (key == QLatin1String("ODB")) return getText(QStringLiteral("Datenbank öffnen"));
    if (key == QLatin1String("DBD")) return getText(QStringLiteral("Datenbankbeschreibung"));
    if (key == QLatin1String("A")) return getText(QStringLiteral("Auswertung"));
    if (key == QLatin1String("F")) return getText(QStringLiteral("Fragebogen"));
    if (key == QLatin1String("SPSS")) return getText(QStringLiteral("SPSS Datensatz"));
    if (key == QLatin1String("D")) return getText(QStringLiteral("Drucken"));
    if (key == QLatin1String("E")) return getText(QStringLiteral("Erweiterte Suche"));
    if (key == QLatin1String("V")) return getText(QStringLiteral("Variablenfenster"));
    if (key == QLatin1String("VV")) return getText(QStringLiteral("Doppeltes Variablenfenster"));
    if (key == QLatin1String("SCON")) return getText(QStringLiteral("ShowCards"));
    if (key == QLatin1String("EL")) return getText(QStringLiteral("Englische Inhalte"));
    if (key == QLatin1String("O")) return getText(QStringLiteral("Optionen"));
    if (key == QLatin1String("H")) return getText(QStringLiteral("Hilfe"));
    return {};
}

// Just one digit from 1 to 9 may follow the prefix: "DESC4" with "DESC" gives 4, while "EXPL0" and
// "EXPL12" give 0. The size test comes first, so back() is never called on an empty key.
int viewKeyNumber(const QString& key, const QString& prefix)
{
    if (key.size() != prefix.size() + 1 || !key.startsWith(prefix))
        return 0;
    const QChar digit = key.back();
    return digit >= QLatin1Char('1') && digit <= QLatin1Char('9') ? digit.digitValue() : 0;
}

ToolbarLayout buildToolbarLayout(const ToolbarInputs& in)
{
    ToolbarLayout layout;
    // Without a text table the German tool tips stand as they are.
    const std::function<QString(const QString&)> germanText = [](const QString& german) { return german; };
    const auto separator = [&] { layout.buttons.append(ToolbarButton{true, {}, 0, {}, false, false}); };
    const auto fixed = [&](const QString& key, int picture) {
        layout.buttons.append(ToolbarButton{false, key, picture, fixedToolTip(key, in.getText ? in.getText : germanText),
                                            false, false});
    };

    const int n = static_cast<int>(in.views.size());
    int d = 0;
    for (const ViewRow& row : in.views)
        d += row.hasDescription() ? 1 : 0;
    // This is the 1-based position of the last description button, if there is one. With three
    // views and two descriptions, the views stand at 4 to 6, a separator at 7 and the descriptions
    // at 8 and 9, and c is 9.
    layout.c = 4 + n + d;

    fixed(QStringLiteral("ODB"), 1);
    fixed(QStringLiteral("DBD"), 2);
    separator();
    for (int row = 1; row <= n; ++row)
        layout.buttons.append(ToolbarButton{false, QStringLiteral("EXPL%1").arg(row), 2 + row,
                                            in.views[row - 1].caption(in.uiLanguage), false, false});
    separator();
    // Key and picture follow the row, not a running count: if only views 1 and 3 have
    // descriptions, the keys are DESC1 and DESC3.
    for (int row = 1; row <= n; ++row)
        if (in.views[row - 1].hasDescription())
            layout.buttons.append(ToolbarButton{false, QStringLiteral("DESC%1").arg(row), 11 + row,
                                                in.views[row - 1].descCaption(in.uiLanguage), false, false});
    separator();
    fixed(QStringLiteral("A"), 21);
    fixed(QStringLiteral("F"), 22);
    fixed(QStringLiteral("SPSS"), 32);
    separator();
    fixed(QStringLiteral("D"), 23);
    separator();
    fixed(QStringLiteral("E"), 24);
    separator();
    fixed(QStringLiteral("V"), 25);
    // back() is the button that fixed has just appended, so the flags must be set before the next
    // append.
    layout.buttons.back().checkable = true;
    fixed(QStringLiteral("VV"), 26);
    layout.buttons.back().checkable = true;
    separator();
    fixed(QStringLiteral("SCON"), 33);
    layout.buttons.back().checkable = true;
    layout.buttons.back().pressed = in.showCards;
    separator();
    fixed(QStringLiteral("EL"), 28);
    layout.buttons.back().checkable = true;
    layout.buttons.back().pressed = in.englishLanguage;
    separator();
    fixed(QStringLiteral("O"), 29);
    separator();
    separator();
    fixed(QStringLiteral("H"), 31);

    // Separators take up a position but get no entry. Counting from 1 keeps 0 free for a key that
    // is absent.
    for (int i = 0; i < layout.buttons.size(); ++i)
        if (!layout.buttons[i].separator)
            layout.indexOfKey.insert(layout.buttons[i].key, i + 1);
    return layout;
}

} // namespace vty::mainwindow
