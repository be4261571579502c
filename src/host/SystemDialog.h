#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>

namespace host {

class MainThreadQueue;

enum class DialogStyle { Warning = 0, Informational = 1, Critical = 2 };

/// What a system dialog shows. Empty texts mean no such button or field.
struct DialogRequest {
    DialogStyle Style = DialogStyle::Warning;
    std::string Title;
    std::string Text;
    std::array<std::string, 3> Buttons; ///< Labels of the first (confirming), second and third button.
    bool HasInput = false;              ///< A text field is shown.
    std::string InputPlaceholder;
    std::string InputText; ///< Text the field starts with.
    bool MultilineInput = false;
};

struct DialogAnswer {
    int Result = 0;    ///< FirstButton, SecondButton, ThirdButton or Dismissed.
    std::string Input; ///< Text of the field when it closed; empty without one.
};

/// The phone's modal dialog with up to three buttons and an optional text field. Callers take a result above 0 as
/// confirmation, so only the first button gives one.
class SystemDialog {
public:
    static constexpr int FirstButton = 1;
    static constexpr int SecondButton = 0;
    static constexpr int ThirdButton = -1;
    static constexpr int Dismissed = -2;

    virtual ~SystemDialog() = default;
    /// Opens a dialog; onAnswer runs once on the main thread after it closed. A dialog opened while another shows waits
    /// for its turn.
    virtual void Show(DialogRequest request, std::function<void(const DialogAnswer&)> onAnswer = {}) = 0;
    /// True from the return of Show until the last answer has been handed back.
    virtual bool IsWaiting() const = 0;
    /// The answer handed back last.
    virtual const DialogAnswer& LastAnswer() const = 0;
};

/// The desktop dialog: a model that the interface draws above everything (it works at time scale 0, as it needs no
/// frame time) and answers through Press and Dismiss. Answers reach the game at the next pump of the queue.
class LocalSystemDialog final : public SystemDialog {
public:
    explicit LocalSystemDialog(MainThreadQueue& queue) : queue(queue) {}

    void Show(DialogRequest request, std::function<void(const DialogAnswer&)> onAnswer = {}) override;
    bool IsWaiting() const override { return !open.empty() || undelivered > 0; }
    const DialogAnswer& LastAnswer() const override { return lastAnswer; }

    /// The dialog to draw now, or null.
    const DialogRequest* Current() const { return open.empty() ? nullptr : &open.front().Request; }
    /// Presses button 0, 1 or 2 of the current dialog, with what was typed into its field. False when no dialog shows
    /// or it has no such button.
    bool Press(int button, std::string input);
    /// Presses a button leaving the field as the dialog opened.
    bool Press(int button);
    /// Closes the current dialog without a button, as the back key does. False when no dialog shows.
    bool Dismiss();

private:
    struct Open {
        DialogRequest Request;
        std::function<void(const DialogAnswer&)> OnAnswer;
    };

    void Close(DialogAnswer answer);

    MainThreadQueue& queue;
    std::deque<Open> open;
    int undelivered = 0;
    DialogAnswer lastAnswer;
};

} // namespace host
