#pragma once
// A message service for tests: records every box and answers from a queue.
// A box with no queued answer gets its default button; an input box with no
// queued answer is cancelled.
#include <QList>
#include <QQueue>

#include "messagebox.h"

namespace vty::ui {

class ScriptedMessageService final : public MessageService {
public:
    void queueAnswer(MsgBoxResult answer) { m_answers.enqueue(answer); }
    void queueInput(std::optional<QString> text) { m_inputs.enqueue(std::move(text)); }

    const QList<MessageBoxRequest>& boxes() const { return m_boxes; }
    const QList<InputBoxRequest>& inputBoxes() const { return m_inputBoxes; }
    // Queued answers not used yet.
    qsizetype pendingAnswers() const { return m_answers.size() + m_inputs.size(); }
    void clear();

    MsgBoxResult showMessage(const MessageBoxRequest& request) override;
    std::optional<QString> askText(const InputBoxRequest& request) override;

private:
    QList<MessageBoxRequest> m_boxes;
    QList<InputBoxRequest> m_inputBoxes;
    QQueue<MsgBoxResult> m_answers;
    QQueue<std::optional<QString>> m_inputs;
};

} // namespace vty::ui
