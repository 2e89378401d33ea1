// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/scripteddialogs.h"

namespace qb {

// Answers each dialog call from memory: a method notes its arguments as a DialogCall in calls and
// takes the oldest answer from the queue for that kind of dialog. Two helpers do the taking:
// takeOr hands back the caller's fallback when the queue is empty, while take serves the answers
// that may themselves be a refusal. The queues are independent, so only the order within one queue
// matters. Records pile up until clear() empties them along with the unused answers.
template <typename T>
static T takeOr(std::deque<T>& queue, T fallback) {
    if (!queue.empty()) {
        fallback = std::move(queue.front());
        queue.pop_front();
    }
    return fallback;
}

template <typename T>
std::optional<T> ScriptedDialogs::take(std::deque<Chosen<T>>& queue) {
    if (queue.empty()) {
        return std::nullopt;
    }
    // Copied out because pop_front() destroys the element. A nullopt result thus has two causes,
    // an empty queue or a scripted refusal, and only the refusal uses up an entry.
    const Chosen<T> answer = queue.front();
    queue.pop_front();
    if (!answer.given) {
        return std::nullopt;
    }
    return answer.value;
}

std::vector<DialogCall> ScriptedDialogs::messages() const {
    std::vector<DialogCall> result;
    for (const DialogCall& call : calls) {
        if (call.type == DialogCall::Type::Message) {
            result.push_back(call);
        }
    }
    return result;
}

bool ScriptedDialogs::allAnswersUsed() const {
    // A leftover answer means that fewer dialogs drew on that queue than the test had scripted.
    return messageAnswers_.empty() && fileAnswers_.empty() && filesAnswers_.empty() &&
           directoryAnswers_.empty() && printAnswers_.empty() && printerSetupAnswers_.empty();
}

void ScriptedDialogs::clear() {
    calls.clear();
    messageAnswers_.clear();
    fileAnswers_.clear();
    filesAnswers_.clear();
    directoryAnswers_.clear();
    printAnswers_.clear();
    printerSetupAnswers_.clear();
}

MsgButton ScriptedDialogs::messageDlg(QWidget* parent, const QString& text, MsgKind kind,
                                      MsgButtons buttons) {
    DialogCall call;
    call.type = DialogCall::Type::Message;
    call.parent = parent;
    call.kind = kind;
    call.title = msgKindTitle(kind);
    call.text = text;
    call.buttons = effectiveButtons(buttons);
    // The answer is settled before the record is stored, so the record can hold it. The other
    // dialogs record first and leave the answer field at its default.
    call.answer = takeOr(messageAnswers_, escapeButton(buttons));
    calls.push_back(call);
    return call.answer;
}

// Fills the fields shared by all dialogs other than message boxes; callers add defaultExtension or
// allowCreate afterwards.
static DialogCall fileCall(DialogCall::Type type, QWidget* parent, const QString& title,
                           const QString& initialPath, const QString& filter) {
    DialogCall call;
    call.type = type;
    call.parent = parent;
    call.title = title;
    call.initialPath = initialPath;
    call.filter = filter;
    return call;
}

std::optional<QString> ScriptedDialogs::openFileName(QWidget* parent, const QString& title,
                                                     const QString& initialPath,
                                                     const QString& filter) {
    calls.push_back(fileCall(DialogCall::Type::OpenFile, parent, title, initialPath, filter));
    return take(fileAnswers_);
}

std::optional<QStringList> ScriptedDialogs::openFileNames(QWidget* parent, const QString& title,
                                                          const QString& initialPath,
                                                          const QString& filter) {
    calls.push_back(fileCall(DialogCall::Type::OpenFiles, parent, title, initialPath, filter));
    return take(filesAnswers_);
}

std::optional<QString> ScriptedDialogs::saveFileName(QWidget* parent, const QString& title,
                                                     const QString& initialPath,
                                                     const QString& filter,
                                                     const QString& defaultExtension) {
    DialogCall call = fileCall(DialogCall::Type::SaveFile, parent, title, initialPath, filter);
    call.defaultExtension = defaultExtension;
    calls.push_back(call);
    return take(fileAnswers_);
}

std::optional<QString> ScriptedDialogs::selectDirectory(QWidget* parent, const QString& title,
                                                        const QString& initialDirectory,
                                                        bool allowCreate) {
    // The starting directory is recorded in initialPath, and the filter stays empty.
    DialogCall call =
        fileCall(DialogCall::Type::SelectDirectory, parent, title, initialDirectory, QString());
    call.allowCreate = allowCreate;
    calls.push_back(call);
    return take(directoryAnswers_);
}

bool ScriptedDialogs::printDialog(QWidget* parent, QPrinter&, bool& printToFile) {
    calls.push_back(fileCall(DialogCall::Type::Print, parent, QString(), QString(), QString()));
    const PrintAnswer answer = takeOr(printAnswers_, PrintAnswer{false, false});
    // Written on every call, whatever the caller had in it. A refusal wins over the file choice:
    // answerPrint(false, true) gives false for both.
    printToFile = answer.accepted && answer.printToFile;
    return answer.accepted;
}

bool ScriptedDialogs::printerSetupDialog(QWidget* parent, QPrinter&) {
    calls.push_back(
        fileCall(DialogCall::Type::PrinterSetup, parent, QString(), QString(), QString()));
    return takeOr(printerSetupAnswers_, false);
}

} // namespace qb
