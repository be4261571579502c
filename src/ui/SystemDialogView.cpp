#include "ui/SystemDialogView.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "ui/CodeExtensions.h"

COMPONENT(SystemDialogView, BASE(ui::MPBehaviour<>), FIELDS(canvas, Title, Message, Buttons, Labels),
          HANDLERS(OnFirst, OnSecond, OnThird));

namespace {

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
    if (!shown) return;
    // The phone writes its dialogs as they come: no markup, whoever wrote the text.
    CodeExtensions::SetText(Title.Get(), shown->Title, TextAuthor::Player);
    CodeExtensions::SetText(Message.Get(), shown->Text, TextAuthor::Player);
    if (Title) Title->GetObject().SetActive(!shown->Title.empty());
    if (Message) Message->GetObject().SetActive(!shown->Text.empty());
    for (size_t index = 0; index < Buttons.size() && index < shown->Buttons.size(); ++index) {
        const std::string& label = shown->Buttons[index];
        if (engine::Object* button = Buttons[index].Get()) button->SetActive(!label.empty());
        if (index < Labels.size()) CodeExtensions::SetText(Labels[index].Get(), label, TextAuthor::Player);
    }
}

void SystemDialogView::Press(int button) {
    if (host::LocalSystemDialog* dialog = TheDialog()) dialog->Press(button);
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
