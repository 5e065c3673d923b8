/*
 * Answers boxes at once and gathers their texts, from message and input boxes alike, in one list
 * that grows until take() empties it.
 */
#include "batchmessages.h"

namespace vty::analysis {

ui::MsgBoxResult BatchMessages::showMessage(const ui::MessageBoxRequest& request)
{
    m_kept << request.text.simplified();
    const QList<ui::MsgBoxResult> answers = request.answers();
    // Cancel is tried first, so a box offering both Cancel and No gets Cancel.
    for (const ui::MsgBoxResult keeping : {ui::vbCancel, ui::vbNo})
        if (answers.contains(keeping))
            return keeping;
    return request.defaultAnswer();
}

std::optional<QString> BatchMessages::askText(const ui::InputBoxRequest& request)
{
    m_kept << request.prompt.simplified();
    return std::nullopt;
}

QStringList BatchMessages::take()
{
    QStringList kept;
    kept.swap(m_kept);
    return kept;
}

} // namespace vty::analysis
