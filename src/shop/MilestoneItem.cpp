#include "shop/MilestoneItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/EmojiItemUI.h"
#include "model/SkinData.h"
#include "model/TrophyHuntReward.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"

#include <boost/describe/enum_to_string.hpp>

COMPONENT(MilestoneItem, BASE(ui::MPBehaviour<>),
          FIELDS(RequirementText, RewardIcon, RewardText, OPTIONAL(Line), Locked, Collected, GemsIcon, CoinsIcon,
                 SpintokensIcon, ItemIcon),
          HANDLERS(OnClick));

namespace {

using Kind = TrophyHuntReward::Kind;
/// The face that stands for a whole emoji set.
constexpr const char* EmojiFace = "HAPPY";

} // namespace

/// The picture of a reward: a chest's pack, a smoke's puff, an emoji set's face or the car of a paint job, else the
/// currency's or the item's icon.
void MilestoneItem::ShowRewardIcon(const TrophyHuntReward& reward) {
    auto show = [this](const std::shared_ptr<const SpriteSet>& set, const std::string& name) {
        std::shared_ptr<engine::Sprite> sprite = set ? set->Get(name) : nullptr;
        if (!sprite) return false;
        RewardIcon->SetSprite(engine::Asset<engine::Sprite>(name, std::move(sprite)));
        return true;
    };
    switch (reward.GrantedKind()) {
    case Kind::Chest:
        if (show(Game::packArt, boost::describe::enum_to_string(reward.Chest, "Free"))) return;
        break;
    case Kind::Smoke:
        if (show(Game::tireSmokes, reward.Smoke)) return;
        break;
    case Kind::Emoji:
        if (show(EmojiItemUI::GetEmojiSet(reward.Emoji), EmojiFace)) return;
        break;
    case Kind::Skin:
        if (const std::shared_ptr<SkinData> skin = Game::settings().GetSkin(reward.Skin))
            if (show(Game::cardArt, boost::describe::enum_to_string(skin->ForCar, "COMINGSOON"))) return;
        break;
    case Kind::Gems:
        RewardIcon->SetSprite(GemsIcon);
        return;
    case Kind::Coins:
        RewardIcon->SetSprite(CoinsIcon);
        return;
    case Kind::Spintokens:
        RewardIcon->SetSprite(SpintokensIcon);
        return;
    default:
        break;
    }
    RewardIcon->SetSprite(ItemIcon);
}

void MilestoneItem::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    if (!conf) return;
    RequirementText->SetText(LHelp::FormatCurrency(conf->Requirement));
    if (Line) Line->SetActive(!conf->HideLine);
    const GamePlayer* player = Game::gamePlayer.get();
    Locked->SetActive(player && conf->IsLocked(*player));
    Collected->SetActive(conf->IsCollected(player));
    if (!conf->Reward) {
        RewardText->GetObject().SetActive(false);
        return;
    }
    ShowRewardIcon(*conf->Reward);
    const int count = conf->Reward->GetCount();
    RewardText->GetObject().SetActive(count > 0);
    RewardText->SetText("x" + LHelp::FormatCurrency(count));
}

void MilestoneItem::OnClick() {
    PopupSystem::HideAllPopupsEverywhere();
}
