/*
 * Shows one car of a map challenge and plays the claiming of its waiting cards. Assign draws the
 * claimed state; a tap while cards wait runs Claim, which animates one step, adds it to
 * ClaimedCount, notifies the profile and calls itself until neither level nor progress would
 * change. While an animation runs, Assign takes the data but leaves the view alone, so those
 * notifications do not disturb the moving slider. OnClick reads whether cards wait from the
 * visibility of LockObject and Collected, which Assign sets.
 */
#include "social/map/MapChallengeCar.h"

#include "core/Game.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/CardLooks.h"
#include "model/Card.h"
#include "profile/GamePlayer.h"
#include "ui/LHelp.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/ViewRefs.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

COMPONENT(MapChallengeCar, BASE(ui::MPBehaviour<>),
          FIELDS(Icon, Count, CountText, LevelCapObject, Frame, CarTypeIcon, Decoration, OPTIONAL(UpgradeIcon),
                 LevelText, LockObject, Collected, CollectedText, NormalColor, LockedColor),
          HANDLERS(OnClick));

namespace {

template <class Enum>
std::string NameOf(Enum value) {
    // A value without a described enumerator gives an empty name. The names serve as keys into the
    // sprite sets, so renaming an enumerator changes which picture is looked up.
    return boost::describe::enum_to_string(value, "");
}

void NotifyProfile() {
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

} // namespace

bool MapChallengeCar::IsAnimating() const {
    // There is no animation before the first claim, nor after a claim has finished and reset it.
    return anim && anim->IsAnimating();
}

int32_t MapChallengeCar::OwnCardLevel() const {
    const std::shared_ptr<MapChallenge::CarInfo> place = AssignedTo();
    if (!place || !Game::gamePlayer) return 0;
    const std::shared_ptr<Card> card = Game::gamePlayer->GetOwnedCard(place->Car);
    // 0 stands for a missing place, profile or owned card alike.
    return card ? card->level : 0;
}

std::string MapChallengeCar::LevelLine(int32_t garageLevel) const {
    const std::shared_ptr<MapChallenge::CarInfo> place = AssignedTo();
    const bool owned = place && Game::gamePlayer && Game::gamePlayer->GetOwnedCard(place->Car);
    // An owned card is shown at the lower of the two levels: garage level 5 with an own card at 3
    // gives 3, with one at 8 gives 5. Without an owned card the garage level stands, since the
    // minimum with 0 would show level 0.
    return ui::LocalizedFormat("OWNERCARDLEVEL", owned ? std::min(garageLevel, OwnCardLevel()) : garageLevel);
}

void MapChallengeCar::TintAll(const glm::vec4& colour) {
    for (const engine::Ref<engine::Image>* image : {&Icon, &Frame, &Decoration})
        if (*image) (*image)->SetColor(colour);
}

void MapChallengeCar::Assign(Data conf) {
    ui::MPBehaviour<MapChallenge::CarInfo>::Assign(conf);
    // The base class already has the new data here, so AssignedTo is up to date even when the
    // drawing is skipped.
    if (!conf || IsAnimating()) return;
    const MapChallenge::CarInfo& place = *conf;
    const auto [level, progress, needed] = place.GetNumbers(false);

    if (Count) {
        Count->SetMinValue(0);
        // Keeps the slider's range from shrinking to nothing when no cards are needed; the text
        // below still shows the real number.
        Count->SetMaxValue(float(std::max(needed, 1)));
        Count->SetValue(float(progress), false);
    }
    ui::SetText(CountText, std::to_string(progress) + "/" + std::to_string(needed));

    if (Game::metaGame && Game::metaGame->_Cards) {
        const auto& row = Game::metaGame->_Cards->GetCardSafe(place.Car);
        ui::SetSpriteFrom(CarTypeIcon, Game::cardTypeArt, NameOf(row.Type));
        ui::SetSpriteFrom(Frame, Game::rarityBGs, NameOf(row.Rarity));
        ui::SetSpriteFrom(Decoration, Game::rarityDecorations, NameOf(row.Rarity));
    }
    // A wider lookup than the one for the level: a card still being collected or new also decides
    // the picture. Without any such card the car itself does.
    std::shared_ptr<Card> own = Game::gamePlayer ? Game::gamePlayer->GetOwnedOrCollectingOrNewCard(place.Car) : nullptr;
    ui::SetSpriteFrom(Icon, Game::cardArt, own ? cardlooks::ResourceName(*own) : cardlooks::ResourceName(place.Car));

    const int32_t ownLevel = OwnCardLevel();
    if (level == 0) {
        ui::SetText(LevelText, ui::Localized("MCCOLLECTING"));
        TintAll(LockedColor);
    } else {
        ui::SetText(LevelText, LevelLine(level));
        TintAll(NormalColor);
    }

    // Both objects must follow this one condition, because OnClick claims only when both are
    // active. With 12 cards in total and 9 claimed the label reads "+3".
    const bool waiting = place.ClaimedCount < place.TotalCount;
    ui::Show(LockObject, waiting);
    ui::Show(Collected, waiting);
    if (waiting) ui::SetText(CollectedText, "+" + std::to_string(place.TotalCount - place.ClaimedCount));

    const bool ownsCard = Game::gamePlayer && Game::gamePlayer->GetOwnedCard(place.Car);
    // The ownership test is needed beside the comparison: at level 0 a missing card also counts as
    // 0, and 0 < 0 would hide the cap.
    ui::Show(LevelCapObject, !ownsCard || ownLevel < level);
    ui::Show(UpgradeIcon, false);
}

void MapChallengeCar::OnClick() {
    const bool claimable = LockObject && LockObject->ActiveSelf() && Collected && Collected->ActiveSelf();
    if (claimable) {
        Claim();
        return;
    }
    const bool limited = LevelCapObject && LevelCapObject->ActiveSelf();
    ToastSystem::Show(ui::Localized(limited ? "MCLIMITEDTOAST" : "MCNORMALCARDTOAST"));
}

void MapChallengeCar::Claim() {
    const std::shared_ptr<MapChallenge::CarInfo> place = AssignedTo();
    if (!place) return;
    // Hidden at once, so a second tap during the animation shows a toast instead of starting
    // another claim.
    ui::Show(LockObject, false);
    // Both sets of numbers are read before ClaimedCount changes; their difference is the step to
    // play.
    const auto [beforeLevel, beforeProgress, beforeNeeded] = place->GetNumbers(false);
    const auto [afterLevel, afterProgress, afterNeeded] = place->GetNumbers(true);
    engine::Ref<MapChallengeCar> self(this);

    if (beforeLevel < afterLevel) {
        // A level-up first fills the current bar: from 2/5 the step is 3 cards. What remains is
        // handled by the next call, which starts from the new level's numbers.
        const int32_t gained = beforeNeeded - beforeProgress;
        anim = UIAnim::New();
        anim->Target(this)
            .SliderAndText(Count.Get(), CountText.Get(), "{0}/" + std::to_string(beforeNeeded), beforeProgress,
                           beforeNeeded, 0, true)
            .PunchScale(LevelText.Get(),
                        [self, afterLevel = afterLevel] {
                            // The item may be gone by the time the animation gets here, so the
                            // reference is tested before use.
                            if (!self) return;
                            const int32_t ownLevel = self->OwnCardLevel();
                            ui::SetText(self->LevelText, self->LevelLine(afterLevel));
                            ui::Show(self->LevelCapObject, ownLevel < afterLevel);
                            self->TintAll(self->NormalColor);
                        })
            .Action([self, place, gained](UIAnim&) {
                // The callback holds the place itself, so the cards are credited even if the item
                // has gone. The count must rise before Claim runs again, or the same step would be
                // found and played once more.
                place->ClaimedCount += gained;
                NotifyProfile();
                if (self) self->Claim();
            });
    } else if (beforeProgress < afterProgress) {
        // The level stays, so the bar moves straight to its final value: from 2/10 to 6/10 the
        // step is 4 cards.
        const int32_t gained = afterProgress - beforeProgress;
        anim = UIAnim::New();
        anim->Target(this)
            .SliderAndText(Count.Get(), CountText.Get(), "{0}/" + std::to_string(afterNeeded), beforeProgress,
                           afterProgress, 0, true)
            .PunchScale(Count.Get(), {}, 1)
            .Action([self, place, gained](UIAnim&) {
                place->ClaimedCount += gained;
                NotifyProfile();
                if (self) self->Claim();
            });
    } else {
        // Ends the chain: cards that move neither level nor progress are settled here, and nothing
        // is left waiting.
        place->ClaimedCount = place->TotalCount;
        // Cleared before the notification, so that an Assign it brings about is not skipped as
        // still animating and draws the final state.
        anim.reset();
        NotifyProfile();
    }
}
