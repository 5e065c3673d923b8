#include "panetexts.h"

#include "language.h"

namespace vty::browser {

namespace {

// A caption, a blank and the value; empty when there is no value.
QString tip(const QString& caption, const QString& value)
{
    return value.isEmpty() ? QString() : caption + QLatin1Char(' ') + value;
}

} // namespace

PaneTexts paneTexts(const vty::tree::ListRow& row, int position, int count, int pane, bool englishContents,
                    const vty::tree::BrowserEnvironment& env)
{
    const vty::tree::BrowserOptions options = env.options();
    PaneTexts t;
    t.question = englishContents ? row.enQuestionText : row.questionText;
    t.label = englishContents ? row.enVarLabel : row.varLabel;
    // The first pane's label tip repeats the label it shows; the second
    // pane's names the label in the original language.
    t.labelTip = pane == 1 ? t.label : tip(env.getText(QStringLiteral("Label")), row.varLabel);
    if (options.showVarGroupInfo) {
        t.group = englishContents ? row.groupNameEn : row.groupName;
        // The caption follows the interface language, not the pane's.
        const QString caption = ui::byLanguage(env.uiLanguage(), options.varGroupInfoNameEnglish, options.varGroupInfoName);
        t.groupTip = tip(caption, *t.group);
    }
    t.position = QString::number(position + 1) + QLatin1Char(' ') + env.getText(QStringLiteral("von")) + QLatin1Char(' ')
        + QString::number(count);
    t.variable = row.variable;
    t.variableTip = tip(env.getText(QStringLiteral("Variable")), row.variable);
    t.study = row.studyNo;
    t.studyTip = tip(env.getText(QStringLiteral("Studie")), row.studyNo);
    t.year = row.year;
    t.yearTip = tip(env.getText(QStringLiteral("Jahr")), row.year);
    return t;
}

} // namespace vty::browser
