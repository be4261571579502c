/*
 * Draws one milestone from the player's trophies and handles the tap that claims it. Assign works
 * out three states, locked, claimable and collected, from the requirement and IsCollected, and
 * sets texts, colours and visibility to match. OnClick asks the step again instead of trusting
 * what was drawn, pays through Collect and then calls ReAssign, so the card leaves the claimable
 * look at once.
 */
#include "shop/MilestoneItem.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/math/Color.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/MainUI.h"
#include "model/TrophyHuntReward.h"
#include "model/TrophyHuntSettings.h"
#include "profile/GamePlayer.h"
#include "raceui/league/PopupZoneList.h"
#include "shop/RewardUIHelper.h"
#include "ui/ColorSet.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/effects/UIHighlightable.h"

#include <boost/describe/enum_to_string.hpp>

#include <fmt/format.h>

COMPONENT(MilestoneItem, BASE(ui::MPBehaviour<>),
          FIELDS(RequirementText, Reward, LockedObject, CollectedObject, Glow, OPTIONAL(HL), CurrencyBG, BG,
                 OPTIONAL(BGObjects), NormalBGColor, CollectedBGColor, OPTIONAL(Line)),
          HANDLERS(OnClick));

namespace {

/// The glow is the league's colour taken halfway to white.
constexpr float GlowTowardsWhite = 0.5f;

glm::vec4 ToVec(engine::Color colour) {
    return {colour.R, colour.G, colour.B, colour.A};
}

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

} // namespace

void MilestoneItem::Assign(Data conf) {
    ui::MPBehaviour<MilestoneStep>::Assign(conf);
    if (!conf) return;
    const MilestoneStep& step = *conf;
    const GamePlayer* player = Game::gamePlayer.get();
    // Without a player the count is 0, so a milestone with a requirement above 0 draws as locked
    // unless it is collected.
    const int32_t trophies = player ? player->Trophies : 0;
    const bool collected = step.IsCollected(player);

    ui::SetText(RequirementText, std::to_string(step.Requirement));
    if (RewardUIHelper* view = Reward.Get()) {
        // Set before the reward is assigned, so that the view already has its controller when it
        // draws.
        ui::Singleton<PopupZoneList>::DoIfNotNull(
            [view](PopupZoneList& list) { view->NamePlateController = engine::Ref<engine::Component>(&list); });
        view->Assign(step.Reward);
    }
    ui::Show(CurrencyBG, step.Reward && (step.Reward->Gems > 0 || step.Reward->Coins > 0));
    // Collected wins over the trophy count: a milestone claimed at 500 stays ticked when the
    // player falls back to 480.
    ui::Show(LockedObject, trophies < step.Requirement && !collected);
    ui::Show(CollectedObject, collected);

    // The league is that of the requirement, not the player's own, so a card keeps its colours
    // while the player climbs. A league value without a name falls back to "League1".
    const schema::MetaGame::League league = GamePlayer::GetLeague(step.Requirement);
    ui::SetSpriteFrom(BG, Game::leagueGradients, boost::describe::enum_to_string(league, "League1"));

    const glm::vec4 ground = collected ? CollectedBGColor : NormalBGColor;
    for (const engine::Ref<engine::Image>& image : BGObjects)
        if (engine::Image* shown = image.Get()) shown->SetColor(ground);
    // Reaching the number exactly is enough: with a requirement of 500, 499 trophies are locked
    // and 500 can be claimed.
    const bool claimable = !collected && trophies >= step.Requirement;
    if (UIHighlightable* highlight = HL.Get()) highlight->SetEnabled(claimable);
    if (engine::Image* glow = Glow.Get()) {
        glow->GetObject().SetActive(!collected);
        // White stays in use when the main screen or its league colours are missing.
        glm::vec4 colour{1.0f};
        if (const MainUI* screen = ui::Singleton<MainUI>::Instance().Get(); screen && screen->LeagueColors)
            colour = ToVec(engine::Lerp(screen->LeagueColors->Get(boost::describe::enum_to_string(league, "League1")),
                                        engine::Color::White(), GlowTowardsWhite));
        // A milestone out of reach glows faintly; a claimable one in full.
        colour.a *= claimable ? 1.0f : 0.25f;
        glow->SetColor(colour);
    }
    ui::Show(Line, !step.HideLine);
}

void MilestoneItem::OnClick() {
    // Shared pointers keep the step and the player alive to the end of the tap, even if closing
    // the popups clears this card's assignment.
    const std::shared_ptr<MilestoneStep> step = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!step || !player) return;
    // Asked before the lock, so a claimed milestone answers "collected" even when the trophies
    // have dropped below it since.
    if (step->IsCollected(player.get())) {
        ToastSystem::Show(Text("TOASTMILESTONECOLLECTED"));
        return;
    }
    if (step->IsLocked(*player)) {
        ToastSystem::Show(fmt::format(fmt::runtime(Text("TOASTMILESTONELOCKED")), step->Requirement));
        return;
    }
    // A chest opens in the reveal, which the league list would cover.
    if (step->Reward && step->Reward->GivesChest) PopupSystem::HideAllPopupsEverywhere();
    step->Collect(*player, Reward.Get());
    ReAssign();
}
