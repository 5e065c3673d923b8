/*
 * Keeps a record and an answer queue for message boxes and another pair for input boxes; a request
 * is recorded first, then takes the oldest answer of its own queue.
 */
#include "scriptedmessageservice.h"

namespace vty::ui {

void ScriptedMessageService::clear()
{
    m_boxes.clear();
    m_inputBoxes.clear();
    m_answers.clear();
    m_inputs.clear();
}

MsgBoxResult ScriptedMessageService::showMessage(const MessageBoxRequest& request)
{
    m_boxes.append(request);
    return m_answers.isEmpty() ? request.defaultAnswer() : m_answers.dequeue();
}

std::optional<QString> ScriptedMessageService::askText(const InputBoxRequest& request)
{
    m_inputBoxes.append(request);
    // A queued nullopt cancels too, and uses up its place in the queue.
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.dequeue();
}

} // namespace vty::ui
