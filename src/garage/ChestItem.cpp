#include "garage/ChestItem.h"

#include "core/Game.h"
#include "engine/assets/Asset.h"
#include "engine/base/Text.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "garage/PopupChestDetail.h"
#include "model/Chest.h"
#include "model/MetaGame.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(ChestItem, BASE(ui::MPBehaviour<>), FIELDS(Picture, Title, Status, OPTIONAL(Timer), OPTIONAL(Ready)),
          HANDLERS(OnClick));

namespace {

/// The countdown changes once a second.
constexpr float RefreshSeconds = 1.0f;

} // namespace

void ChestItem::Assign(Data conf) {
    ui::MPBehaviour<Chest>::Assign(conf);
    if (!conf) return;
    const std::string type = boost::describe::enum_to_string(conf->type, "Silver");
    if (Picture && Game::packArt)
        if (auto sprite = Game::packArt->Get(type)) Picture->SetSprite(engine::Asset<engine::Sprite>(type, sprite));
    CodeExtensions::SetText(Title.Get(), ui::widgetlinks::LocalizedText("CHEST_" + engine::ToUpper(type)));
    ShowStatus();
}

void ChestItem::ShowStatus() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    if (!chest || !Game::metaGame) return;
    const int64_t openTime = Game::metaGame->GetChest(chest->type).OpenTime;
    const bool unlocking = chest->opened && LHelp::GetTimeLeft(chest->openingSince, openTime) > 0;
    const bool ready = chest->opened && !unlocking;
    if (Timer) Timer->SetActive(unlocking);
    if (Ready) Ready->SetActive(ready);
    std::string status;
    if (unlocking)
        status = LHelp::FormatTimeLeft(chest->openingSince, openTime);
    else
        status = ui::widgetlinks::LocalizedText(ready ? "OPEN" : "TAPTOUNLOCK");
    CodeExtensions::SetText(Status.Get(), status);
}

void ChestItem::OnFrame() {
    sinceRefresh += engine::Time::DeltaTime();
    if (sinceRefresh < RefreshSeconds) return;
    sinceRefresh = 0;
    ShowStatus();
}

void ChestItem::OnClick() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    PopupChestDetail* popup = ui::Singleton<PopupChestDetail>::Instance().Get();
    if (!chest || !popup) return;
    PopupSystem::HideAllPopupsEverywhere();
    popup->Assign(chest);
    popup->popup.Show();
}
