/*
 * Queues dialogs and closes the front one when it is pressed or dismissed. Both ways end in Close,
 * which removes the dialog at once but posts its answer to the main-thread queue.
 */
#include "host/SystemDialog.h"

#include "engine/base/Log.h"
#include "host/MainThreadQueue.h"

namespace host {

void LocalSystemDialog::Show(DialogRequest request, std::function<void(const DialogAnswer&)> onAnswer) {
    engine::Log::Info("host", "System dialog \"{}\": {}", request.Title, request.Text);
    open.push_back({std::move(request), std::move(onAnswer)});
}

bool LocalSystemDialog::Press(int button, std::string input) {
    if (open.empty() || button < 0 || button >= int(open.front().Request.Buttons.size())) return false;
    if (open.front().Request.Buttons[std::size_t(button)].empty()) return false;
    // Maps the button's position to its result: pressing button 2 answers ThirdButton, -1.
    static constexpr int Results[] = {FirstButton, SecondButton, ThirdButton};
    Close({Results[button], open.front().Request.HasInput ? std::move(input) : std::string()});
    return true;
}

bool LocalSystemDialog::Press(int button) {
    if (open.empty()) return false;
    return Press(button, open.front().Request.InputText);
}

bool LocalSystemDialog::Dismiss() {
    if (open.empty()) return false;
    const DialogRequest& request = open.front().Request;
    Close({Dismissed, request.HasInput ? request.InputText : std::string()});
    return true;
}

void LocalSystemDialog::Close(DialogAnswer answer) {
    // Taken out before pop_front destroys the entry.
    auto onAnswer = std::move(open.front().OnAnswer);
    open.pop_front();
    // Keeps IsWaiting true between the closing and the posted answer.
    ++undelivered;
    queue.Post([this, answer = std::move(answer), onAnswer = std::move(onAnswer)] {
        // Lowered before the callback, which therefore no longer counts its own dialog as waiting.
        --undelivered;
        lastAnswer = answer;
        if (onAnswer) onAnswer(lastAnswer);
    });
}

} // namespace host
