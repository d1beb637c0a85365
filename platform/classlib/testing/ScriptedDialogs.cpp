/*
 * Answers boxes, input boxes and file dialogs from queued scripted answers and records every
 * request, noting whether a scripted answer met it. Each kind of dialog has its own queue, used
 * front first. An empty queue gives the box its close answer, cancels an input and chooses no
 * file. TakeBoxAnswer and TakeInputAnswer are public, so a box answered on a real form is recorded
 * in the same lists and uses up the same script.
 */
#include "platform/classlib/testing/ScriptedDialogs.h"

#include "platform/base/Paths.h"
#include "platform/classlib/Boxes.h"

namespace tarvel {

// Drops the queued answers and the records, so a test can begin a new script.
void TScriptedDialogs::Forget() {
    boxAnswers_.clear();
    inputAnswers_.clear();
    fileAnswers_.clear();
    boxes_.clear();
    inputs_.clear();
    files_.clear();
}

int TScriptedDialogs::ShowBox(const TBoxRequest& request) {
    if (!whileBoxStands_.empty()) {
        // The action is taken out of the queue before it runs, so a box it shows itself gets the
        // next queued action, not this one again.
        const std::function<void()> stands = std::move(whileBoxStands_.front());
        whileBoxStands_.pop_front();
        stands();
    }
    return TakeBoxAnswer(request);
}

int TScriptedDialogs::TakeBoxAnswer(const TBoxRequest& request) {
    // The record starts as unscripted, with the close answer for the box's buttons; a queued
    // answer replaces both.
    TBoxRecord record{
        request.type, request.buttons, request.caption, request.text, CloseAnswer(request.buttons), false};
    if (!boxAnswers_.empty()) {
        record.answer = boxAnswers_.front();
        record.scripted = true;
        boxAnswers_.pop_front();
    }
    boxes_.push_back(record);
    return record.answer;
}

bool TScriptedDialogs::InputQuery(const String& caption, const String& prompt, String& value) {
    std::optional<String> answer = TakeInputAnswer(caption, prompt, value);
    if (!answer) return false;
    value = *answer;
    return true;
}

std::optional<String> TScriptedDialogs::TakeInputAnswer(const String& caption, const String& prompt,
                                                        const String& value) {
    // The record is pushed before any answer is taken, so it keeps the value as handed in. A
    // queued nullopt still counts as scripted.
    inputs_.push_back(TInputRecord{caption, prompt, value, !inputAnswers_.empty()});
    if (inputAnswers_.empty()) return std::nullopt;
    std::optional<String> answer = inputAnswers_.front();
    inputAnswers_.pop_front();
    return answer;
}

bool TScriptedDialogs::ChooseFile(TFileRequest& request) {
    files_.push_back(TFileRecord{request, !fileAnswers_.empty()});
    if (fileAnswers_.empty()) return false;
    std::optional<String> answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    // An empty name cancels just as nullopt does, though the record still says scripted.
    if (!answer || answer->empty()) return false;
    String path = *answer;
    // A name not starting with '/' is placed in the initial folder, or in the current folder when
    // none is given: "a.txt" with initialDir "/tmp" becomes "/tmp/a.txt".
    if (path[0] != '/') {
        String folder = request.initialDir.empty() ? GetCurrentDir() : request.initialDir;
        path = IncludeTrailingPathDelimiter(folder) + path;
    }
    request.fileName = path;
    return true;
}

}  // namespace tarvel
