/*
 * Draws one stage of the solo ladder as a row and acts on its taps: starting the stage's race,
 * previewing its chest or paying its reward. Assign picks the look from the stage's state and from
 * whether the focused ladder has finished; the tap handlers read the same stage back through
 * AssignedTo. Race writes the request into LoadingUI's shared settings and then loads the zone.
 * CollectReward has the static Collect change the player and the ladder, then announces the
 * change, and last lets FlyCoins animate the amount already credited.
 */
#include "social/ChallengeItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/PopupChestDetail.h"
#include "meta/PopupRevealCard.h"
#include "meta/TopBarUI.h"
#include "model/Card.h"
#include "model/IndividualChallengeData.h"
#include "model/SkinData.h"
#include "model/UserAdditionalData.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "social/ChallengePageLinks.h"
#include "social/ChallengePageUI.h"
#include "social/IndividualHeaderItem.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SinkEffect.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/UIAnimSettings.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>

COMPONENT(ChallengeItem, BASE(ui::MPBehaviour<>),
          FIELDS(RequirementText, CarObject, CarFrame, CarImage, OPTIONAL(CarDecoration), RewardIcon, RewardText,
                 CollectRewardButton, RaceButton, Cover1, Cover2, TopCover, ZoneIcon, NumberText, FailedNumberText,
                 CompleteText, NumberGroup, FailedGroup, CompleteGroup, Connector, RewardButton, NormalColor,
                 FadeOutColor, CoinSprite, ScaleUp),
          HANDLERS(Race, RewardDetail, CollectReward));

namespace {

using schema::MetaGame;

void Paint(const engine::Ref<engine::Image>& image, const glm::vec4& colour) {
    if (image) image->SetColor(colour);
}

std::string ChestName(MetaGame::EChest chest) {
    return boost::describe::enum_to_string(chest, "Silver");
}

/// The ladder record the rows work on: the one in the page's focus.
std::shared_ptr<IndividualChallengeData> Ladder() {
    return IndividualHeaderItem::Focused();
}

} // namespace

// The exponent flattens large rewards: 100 coins give 3.98, so 4 icons, 1,000 give 7.94, so 8, and
// 10,000 give 15.85, which the clamp cuts to 15. A zero or negative amount becomes 0 and still
// shows one icon.
int ChallengeItem::CoinIcons(int64_t coins) {
    const double icons = std::nearbyint(std::pow(double(std::max<int64_t>(coins, 0)), 0.3));
    return int(std::clamp(icons, 1.0, 15.0));
}

// Compares the two counts and does not match car by car: a player with 5 cars is out after 5
// entries in carsUsed, and one with no cars is out at once.
bool ChallengeItem::NoCarsLeft(const GamePlayer& player, const IndividualChallengeData& ladder) {
    return ladder.carsUsed.size() >= player.OwnedCards.size();
}

void ChallengeItem::PrepareRace(const ICItem& step) {
    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    // The seed depends only on the stage and its type, so repeating a stage asks for the same
    // seed. The factor keeps types apart while ids stay below 1000: stage 4 of a type with value 2
    // gives 2004.
    LoadingUI::TrackGenerationSeed = step.id + int32_t(step.type) * 1000;
    LoadingUI::SubMode = step.type == IndividualConfig::Bowling ? LoadingUI::GameSubmode::BOWLINGCHALLENGE
                                                                : LoadingUI::GameSubmode::STYLECHALLENGE;
}

// Can run again on a row that already shows a stage, so the state cases set all five groups and
// buttons, hidden ones included; a new case must do the same or the row keeps parts of its
// previous look. A null stage returns early and leaves the widgets as they are.
void ChallengeItem::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    if (!conf) return;
    const ICItem& step = *conf;
    const ICStep& settings = step.icStep;
    const std::shared_ptr<IndividualChallengeData> ladder = Ladder();
    const bool ladderOver = ladder && ladder->finished;

    const bool raced = step.state == ICItem::TOCOLLECT || step.state == ICItem::FINISHED;
    ui::Show(CarObject, raced);
    if (raced && Game::metaGame && Game::metaGame->_Cards) {
        std::vector<std::string> skins;
        for (const auto& skin : Game::settings().Skins())
            if (skin) skins.push_back(skin->SkinName);
        std::string skin;
        if (Game::gamePlayer)
            if (const std::shared_ptr<Card> owned = Game::gamePlayer->GetOwnedCard(step.car))
                skin = owned->GetAdditionalData(ProfileCardOwner(Game::gamePlayer)).skin;
        ui::SetSpriteFrom(CarImage, Game::cardArt, Card::GetResourceName(step.car, skin, skins));
        const std::string rarity =
            boost::describe::enum_to_string(Game::metaGame->_Cards->GetCardSafe(step.car).Rarity, "Tier1");
        ui::SetSpriteFrom(CarFrame, Game::rarityBGs, rarity);
        ui::SetSpriteFrom(CarDecoration, Game::rarityDecorations, rarity);
    }

    const char* requirementKey =
        step.type == IndividualConfig::Bowling ? "CHALLENGEPINPOINTS_COUNT0" : "CHALLENGESTYLEPOINTS_0COUNT";
    ui::SetText(RequirementText, ui::LocalizedFormat(requirementKey, LHelp::FormatCurrency(settings.requirement)));

    // A reward is coins when scReward is above zero and a chest otherwise, the same test Collect
    // uses to pay; the two must agree or the row would promise something else. The reward button
    // is live only for a chest, since its tap opens a chest preview.
    if (settings.scReward <= 0) {
        if (RewardButton) RewardButton->SetInteractable(true);
        ui::SetSpriteFrom(RewardIcon, Game::packArt, ChestName(settings.chestReward));
        ui::SetText(RewardText, ui::Localized("Chest_" + ChestName(settings.chestReward)));
    } else {
        ui::SetText(RewardText, ui::LocalizedFormat("SC_0COUNT", LHelp::FormatCurrency(settings.scReward)));
        if (RewardIcon) RewardIcon->SetSprite(CoinSprite);
        if (RewardButton) RewardButton->SetInteractable(false);
    }

    ui::Show(Connector, step.id > 0 && step.state == ICItem::FINISHED);
    ui::SetSpriteFrom(ZoneIcon, Game::zoneArt, boost::describe::enum_to_string(settings.zone, "Zone1"));
    ui::SetText(NumberText, std::to_string(step.id + 1));
    ui::SetText(FailedNumberText, std::to_string(step.id + 1));
    // Fade may have dimmed these two on an earlier call, so they start from the normal colour;
    // ZoneIcon is coloured in the state cases below.
    Paint(Cover1, NormalColor);
    Paint(RewardIcon, NormalColor);

    auto covers = [this](bool shown) {
        for (engine::Image* cover : {Cover1.Get(), TopCover.Get()})
            if (cover) cover->GetObject().SetActive(shown);
        if (RequirementText) RequirementText->GetObject().SetActive(shown);
        if (Cover2) Cover2->GetObject().SetActive(!shown);
    };
    auto scale = [this](float value) { GetObject().SetLocalScale({value, value, 1.0f}); };
    switch (step.state) {
    case ICItem::FUTURE:
        covers(true);
        ui::Show(CollectRewardButton, false);
        ui::Show(RaceButton, false);
        ui::Show(NumberGroup, true);
        ui::Show(FailedGroup, false);
        ui::Show(CompleteGroup, false);
        scale(1.0f);
        if (ladderOver)
            Fade();
        else
            Paint(ZoneIcon, NormalColor);
        break;
    case ICItem::CURRENT:
        covers(true);
        ui::Show(CollectRewardButton, false);
        ui::Show(NumberGroup, true);
        ui::Show(FailedGroup, false);
        ui::Show(RaceButton, true);
        ui::Show(CompleteGroup, false);
        Paint(ZoneIcon, NormalColor);
        scale(ScaleUp);
        break;
    case ICItem::TOCOLLECT:
        covers(true);
        ui::Show(RaceButton, false);
        ui::Show(CompleteGroup, false);
        // Undoes the Show above: the stage counts as raced here, but its car is visible only once
        // the stage is finished.
        ui::Show(CarObject, false);
        scale(ScaleUp);
        if (ladderOver) {
            // The ladder ended on this stage: it was lost.
            ui::Show(NumberGroup, false);
            ui::Show(FailedGroup, true);
            ui::Show(CollectRewardButton, false);
            Fade();
        } else {
            ui::Show(NumberGroup, true);
            ui::Show(FailedGroup, false);
            ui::Show(CollectRewardButton, true);
            Paint(ZoneIcon, NormalColor);
        }
        break;
    case ICItem::FINISHED:
        covers(false);
        ui::Show(CollectRewardButton, false);
        ui::Show(RaceButton, false);
        ui::Show(NumberGroup, true);
        ui::Show(FailedGroup, false);
        ui::Show(CompleteGroup, true);
        ui::SetText(CompleteText, ui::Localized("CHALLENGECOMPLETE") + " " +
                                      LHelp::FormatCurrency(int64_t(std::nearbyint(step.score))) + " / " +
                                      LHelp::FormatCurrency(settings.requirement));
        Paint(ZoneIcon, FadeOutColor);
        scale(1.0f);
        break;
    }
}

void ChallengeItem::Fade() {
    Paint(ZoneIcon, FadeOutColor);
    Paint(Cover1, FadeOutColor);
    Paint(RewardIcon, FadeOutColor);
}

// Acts only on the current stage, so a tap on a row in another state does nothing. PrepareRace has
// to come before LoadLevel, as that call passes only the scene and the zone; mode, sub-mode and
// seed travel through LoadingUI.
void ChallengeItem::Race() {
    const std::shared_ptr<ICItem> step = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::shared_ptr<IndividualChallengeData> ladder = Ladder();
    if (!step || !player || !ladder || step->state != ICItem::CURRENT) return;
    if (NoCarsLeft(*player, *ladder)) {
        ToastSystem::Show(ui::Localized("TOAST_NOCARSAVAILABLE"));
        return;
    }
    PrepareRace(*step);
    const std::string zone = boost::describe::enum_to_string(step->icStep.zone, "Zone1");
    LoadingUI::LoadLevel("Scenes/" + zone, step->icStep.zone);
}

void ChallengeItem::RewardDetail() {
    const std::shared_ptr<ICItem> step = AssignedTo();
    if (!step) return;
    PopupChestDetail::ShowPreview(step->icStep.chestReward);
}

// Works on ids that count from 0: with three cars used, only stage 2 passes, and only while
// collected is below 2. Once paid, collected is 2 and a repeated call answers false.
bool ChallengeItem::Collect(GamePlayer& player, IndividualChallengeData& ladder, const ICItem& step) {
    // Only the last raced stage can wait for its reward, and only once; a lost stage pays nothing.
    if (ladder.finished || step.id != int32_t(ladder.carsUsed.size()) - 1 || ladder.collected >= step.id) return false;
    ladder.collected = step.id;
    if (step.icStep.scReward <= 0) {
        PopupSystem::HideAllPopupsEverywhere();
        PopupRevealCard::OpenAndReveal(step.icStep.chestReward, player.League());
    } else {
        player.SoftCurrency += step.icStep.scReward;
        player.AddActionCounter(1);
    }
    const std::shared_ptr<IndividualConfig> config = ladder.config();
    // For a ladder of 10 stages last is 9. Without a config, or with no stages in it, last is -1,
    // so any collected stage counts as the last and the ladder is removed.
    const int32_t last = config ? int32_t(config->steps.size()) - 1 : -1;
    if (ladder.collected >= last) {
        auto& ladders = player.CurrentIndividualChallenge;
        // Matches by address, so only this ladder goes. The list may hold its last other owner, so
        // the caller must keep a shared_ptr of its own, as CollectReward does, or the ladder
        // reference would dangle after this line.
        std::erase_if(ladders,
                      [&](const std::shared_ptr<IndividualChallengeData>& kept) { return kept.get() == &ladder; });
        ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
        ChallengePageUI::CurrentViewID = 0;
    }
    return true;
}

void ChallengeItem::CollectReward() {
    const std::shared_ptr<ICItem> step = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::shared_ptr<IndividualChallengeData> ladder = Ladder();
    if (!step || !player || !ladder) return;
    const int64_t before = player->SoftCurrency;
    const bool coins = step->icStep.scReward > 0;
    // The notice may end the ladder and take this row away; the coins still fly from where its reward was.
    engine::Ref<engine::Object> from(RewardIcon ? &RewardIcon->GetObject() : nullptr);
    if (!Collect(*player, *ladder, *step)) return;
    MPBehaviour<GamePlayer>::NotifyChange(player);
    if (coins && player) FlyCoins(from, before, player->SoftCurrency);
}

std::shared_ptr<UIAnim> ChallengeItem::FlyCoins(const engine::Ref<engine::Object>& from, int64_t before,
                                                int64_t after) {
    engine::Ref<TopBarUI> bar = ui::Singleton<TopBarUI>::Instance();
    if (!bar) return nullptr;
    const int count = CoinIcons(after - before);
    engine::Ref<SinkEffect> target = bar->SCTarget;
    // The credit is already booked and the bar may show it, so the old amount is put back for the
    // count to run up from.
    if (bar->SoftCurrency) bar->SoftCurrency->SetText(LHelp::FormatCurrency(before));
    std::shared_ptr<const SpriteSet> sprites = UIAnim::Config().CoinsAnim.Shared();
    std::shared_ptr<UIAnim> chain = UIAnim::New();
    // Uncancellable before the target starts the chain: a stop under way would otherwise end it at its first step.
    chain->UnCancellable()
        .Target(bar.Get())
        .Block(UIAnim::BlockingType::SC)
        .Action([from, target, sprites, count](UIAnim&) {
            ui::sounds::Play("Ring");
            // The row can be gone when this step runs; then no icons fly, but the chain goes on to
            // count the amount and release the block.
            if (!from) return;
            // Each icon flies in a chain of its own, so this step does not wait for them; the
            // delay that follows gives them time before the count starts.
            for (int icon = 0; icon < count; ++icon)
                UIAnim::New()->UnCancellable().FlyItem(from.Get(), target.Get(), sprites, 0);
            ToastSystem::PlayEffect("SCExplosion", from->WorldPosition());
        })
        .Delay(0.75f)
        .NumericText(bar->SoftCurrency.Get(), LHelp::CurrencyFormat, before, after, true, true)
        .UnBlock()
        .PunchScale(bar->SoftCurrency.Get(), {}, 1);
    return chain;
}
