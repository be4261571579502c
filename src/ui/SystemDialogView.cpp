/*
 * Mirrors the phone's current system dialog onto a card each frame and sends button presses back
 * to it. The view keeps no copy of the dialog: it reads the request again in every OnLateFrame and
 * remembers only which one it showed last, to know when the input field must be filled afresh.
 */
#include "ui/SystemDialogView.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "ui/CodeExtensions.h"

COMPONENT(SystemDialogView, BASE(ui::MPBehaviour<>),
          FIELDS(canvas, Title, Message, Buttons, Labels, OPTIONAL(Styles), OPTIONAL(Card), CardHeight,
                 CardHeightWithInput, CardHeightWithMultilineInput, OPTIONAL(Input), OPTIONAL(InputBox),
                 OPTIONAL(Placeholder), InputHeight, MultilineInputHeight),
          HANDLERS(OnFirst, OnSecond, OnThird));

namespace {

// Null without a current world or a host in it, which callers treat as no dialog.
host::LocalSystemDialog* TheDialog() {
    engine::World* world = engine::World::TryCurrent();
    host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    return phone ? &phone->Dialog : nullptr;
}

} // namespace

void SystemDialogView::OnLateFrame() {
    host::LocalSystemDialog* dialog = TheDialog();
    const host::DialogRequest* shown = dialog ? dialog->Current() : nullptr;
    if (canvas) canvas->SetEnabled(shown != nullptr);
    if (!shown) {
        // Forgotten on close, so that the next request counts as new even if it lies at the same
        // address.
        shownRequest = nullptr;
        return;
    }
    // Compared by address and not by content, so the player's typing is not overwritten while the
    // same request stays up.
    if (shownRequest != shown) {
        // A new dialog: its field starts from the text it brings.
        shownRequest = shown;
        if (Input) Input->SetText(shown->InputText);
    }
    // The index in Styles must match the number of the request's style; the other markings are
    // switched off.
    for (size_t index = 0; index < Styles.size(); ++index)
        if (engine::Object* marking = Styles[index].Get()) marking->SetActive(int(index) == int(shown->Style));
    const bool multiline = shown->HasInput && shown->MultilineInput;
    if (Card) {
        // Starts from the configured height every frame, so the subtraction below never adds up. A
        // card of 300 with an empty message box 80 high becomes 220.
        float height = shown->HasInput ? (multiline ? CardHeightWithMultilineInput : CardHeightWithInput) : CardHeight;
        // Without a message its room goes too: the field or the buttons follow the title.
        if (shown->Text.empty() && Message)
            if (const auto* box = Message->GetObject().GetComponent<engine::RectTransform>())
                height -= box->SizeDelta.y;
        Card->SetSize(1, height);
    }
    if (InputBox) {
        InputBox->GetObject().SetActive(shown->HasInput);
        InputBox->SetSize(1, multiline ? MultilineInputHeight : InputHeight);
    }
    if (Placeholder) {
        CodeExtensions::SetText(Placeholder.Get(), shown->InputPlaceholder, TextAuthor::Player);
        // Follows the typed text frame by frame: the hint goes with the first character and
        // returns when the field is emptied.
        Placeholder->GetObject().SetActive(shown->HasInput && Input && Input->Text.empty());
    }
    // The phone writes its dialogs as they come: no markup, whoever wrote the text.
    CodeExtensions::SetText(Title.Get(), shown->Title, TextAuthor::Player);
    CodeExtensions::SetText(Message.Get(), shown->Text, TextAuthor::Player);
    if (Title) Title->GetObject().SetActive(!shown->Title.empty());
    if (Message) Message->GetObject().SetActive(!shown->Text.empty());
    // Bounded by both lists, with Labels tested on its own, since the three may differ in length.
    // An empty label hides its button.
    for (size_t index = 0; index < Buttons.size() && index < shown->Buttons.size(); ++index) {
        const std::string& label = shown->Buttons[index];
        if (engine::Object* button = Buttons[index].Get()) button->SetActive(!label.empty());
        if (index < Labels.size()) CodeExtensions::SetText(Labels[index].Get(), label, TextAuthor::Player);
    }
}

void SystemDialogView::Press(int button) {
    host::LocalSystemDialog* dialog = TheDialog();
    if (!dialog) return;
    const host::DialogRequest* shown = dialog->Current();
    // The typed text goes along only when the request asks for input and this view has a field;
    // otherwise just the button's index is sent.
    if (shown && shown->HasInput && Input)
        dialog->Press(button, Input->Text);
    else
        dialog->Press(button);
}

void SystemDialogView::OnFirst() {
    Press(0);
}

void SystemDialogView::OnSecond() {
    Press(1);
}

void SystemDialogView::OnThird() {
    Press(2);
}
