/*
 * Fills a popup with diagnostic lines copied from one hidden template and serves its buttons.
 * `Assign` rebuilds the list at each opening: it destroys the old copies, then adds lines from the
 * game hub and the player through `AddText`, leaving out what is not there. The three switches are
 * static, so they outlast the popup object; the popup's own text shows the state of the emoji
 * switch alone.
 */
#include "meta/PopupDebugs.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/CarCaps.h"
#include "profile/GamePlayer.h"
#include "support/PopupSettings.h"
#include "ui/PopupSystem.h"
#include "ui/ViewRefs.h"

#include <fmt/format.h>

COMPONENT(PopupDebugs, BASE(ui::MPBehaviour<>), FIELDS(popup, TextTemplate, EmojiText),
          HANDLERS(SaveReport, HideDrivingUI, HideControlsUI, HideEmojis));

bool PopupDebugs::DrivingUIShown = true;
bool PopupDebugs::ControlsUIShown = true;
bool PopupDebugs::EmojiShown = true;

void PopupDebugs::Assign(Data conf) {
    ui::MPBehaviour<PopupDebugsRequest>::Assign(conf);
    // Hiding comes before showing: the same call closes this popup in `SaveReport`.
    PopupSystem::HideAllPopupsEverywhere();
    popup.Show();
    ui::Show(TextTemplate, false);
    // A line whose object is already gone gives null here and is just forgotten.
    for (const engine::Ref<engine::Text>& line : Texts)
        if (engine::Text* alive = line.Get()) engine::World::Current().Destroy(alive->GetObject());
    Texts.clear();

    ui::Singleton<Game>::DoIfNotNull([this](Game& hub) {
        AddText(hub.CheatingReport());
        AddText(hub.cloudkitErrors);
    });
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (player) {
        // A league without caps adds no line. Common levels from 1 to 5 would start the line with
        // "C1-5".
        if (const CarCaps* caps = CarCaps::ForLeague(Game::settings().CarCaps, player->League()))
            AddText(fmt::format("C{}-{} R{}-{} E{}-{} L{}-{}", caps->MinLevelCommon, caps->MaxLevelCommon,
                                caps->MinLevelRare, caps->MaxLevelRare, caps->MinLevelEpic, caps->MaxLevelEpic,
                                caps->MinLevelLegendary, caps->MaxLevelLegendary));
        AddText("IACLEANT:" + std::to_string(player->IAdsCleanR));
    }
    ShowEmojiState();
}

void PopupDebugs::AddText(const std::string& line) {
    engine::Text* original = TextTemplate.Get();
    if (!original) return;
    // `Assign` has hidden the template, so the copy is switched on once its text is set.
    engine::Object* copy = engine::World::Current().Clone(original->GetObject(), original->GetObject().Parent());
    auto* text = copy ? copy->GetComponent<engine::Text>() : nullptr;
    if (!text) return;
    text->SetText(line);
    copy->SetActive(true);
    Texts.emplace_back(text);
}

void PopupDebugs::SaveReport() {
    if (const std::shared_ptr<GamePlayer> player = Game::gamePlayer)
        PopupSettings::Report("Account report: " + player->Name + " (" + player->CloudKitID + ")", false);
    PopupSystem::HideAllPopupsEverywhere();
}

// Switches off only, while `HideEmojis` turns its switch over at each press.
void PopupDebugs::HideDrivingUI() {
    DrivingUIShown = false;
}

void PopupDebugs::HideControlsUI() {
    ControlsUIShown = false;
}

void PopupDebugs::HideEmojis() {
    EmojiShown = !EmojiShown;
    ShowEmojiState();
}

void PopupDebugs::ShowEmojiState() {
    ui::SetText(EmojiText, EmojiShown ? "Emoji Enabled" : "Emoji Disabled");
}
