/*
 * Draws one chest slot from its chest and keeps a running countdown current. `Assign` works out
 * the chest's state, switches on just the parts that state needs and fills their texts. For an
 * unlocking chest it starts `Tick`, which calls `Assign` again once a second until the time is up;
 * the `ticking` flag links the two and tells `Assign` that a routine already runs. When the
 * countdown ends, the tile notifies the player's other chests so that their tiles redraw, and
 * `Tick` notifies the player a second later.
 */
#include "garage/ChestItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Asset.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/PopupChestDetail.h"
#include "model/MetaGame.h"
#include "profile/GamePlayer.h"
#include "ui/CodeExtensions.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/TimeIconController.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

COMPONENT(ChestItem, BASE(ui::MPBehaviour<>),
          FIELDS(IconSmall, IconMiddle, IconBig, Frame, FrameOpen, FrameOpening, FrameLocked, TimeGroup, TimeText,
                 OPTIONAL(TimeIcon), PriceGroup, PriceText, OPTIONAL(AdGroup), OPTIONAL(ShortenByAdText), ActionGroup,
                 StartActionGroup, LockedGroup, LockedText, StreakGroup, StreakText, DistanceCount, DistanceCountText),
          HANDLERS(OnOpen));

namespace {

using schema::MetaGame;

/// The countdown changes once a second.
constexpr float TickSeconds = 1.0f;
/// Kilometres in a mile: distances are stored in miles.
constexpr double KilometresPerMile = 1.609344;

/// A number as the shown distance has it: at most one decimal, none when it is whole.
std::string Plain(double value) {
    // 12.34 gives "12.3", while 12.04 gives "12.0" and then "12".
    std::string text = fmt::format("{:.1f}", value);
    if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

/// One decimal, thousands grouped.
std::string OneDecimal(double value) {
    std::string text = fmt::format("{:.1f}", value);
    const size_t point = text.find('.');
    const int first = text[0] == '-' ? 1 : 0;
    // Commas go in from right to left, so an insertion never shifts the places still to come. For
    // "1234567.8" the point is at 7: commas at 4 and then 1 give "1,234,567.8". Starting after a
    // minus sign keeps "-123.4" from becoming "-,123.4".
    for (int at = int(point) - 3; at > first; at -= 3)
        text.insert(size_t(at), ",");
    return text;
}

// Needs `Game::metaGame` to be set; `AnotherUnlocking` checks that before it calls here.
double TimeLeft(const Chest& chest) {
    return LHelp::GetTimeLeft(chest.openingSince, Game::metaGame->GetChest(chest.type).OpenTime);
}

bool ChineseWithoutPurchases() {
    return Game::settings().CNVersion && !Game::settings().CNVersionWithIAP;
}

void ShowIcon(const engine::Ref<engine::Image>& image, const std::string& type) {
    engine::Image* shown = image.Get();
    // Returning here, or finding no sprite for the type, leaves the image with the picture it
    // already has.
    if (!shown || !Game::packArt) return;
    if (auto sprite = Game::packArt->Get(type)) shown->SetSprite(engine::Asset<engine::Sprite>(type, sprite));
}

} // namespace

std::string ChestItem::DistanceText(double distance, double target, bool metric) {
    const double scale = metric ? KilometresPerMile : 1.0;
    const char* unit = metric ? "km" : "M";
    // Progress is cut to a tenth, not rounded, so that it does not run ahead of what was driven:
    // 24.99 of 25 miles reads "24.9/25.0M", where rounding would show the target as reached. In
    // kilometres, 7.5 of 25 miles reads "12/40.2km".
    if (target - distance > 0)
        return Plain(std::floor(distance * scale * 10) / 10) + "/" + OneDecimal(target * scale) + unit;
    return OneDecimal(target * scale) + "/" + OneDecimal(target * scale) + unit;
}

int64_t ChestItem::TilePrice(double timeLeft, int64_t openTime) {
    const double perMinute = Game::metaGame && Game::metaGame->_Cards ? Game::metaGame->_Cards->SpeecUpHCPerMin : 0.0;
    // The time left is capped at the full opening time, so a start that seems to lie in the future
    // cannot raise the price above that of a whole unlock.
    const float seconds = std::min(float(openTime), float(timeLeft));
    // Part of a gem counts as a whole one: at 0.5 gems a minute, 3601 seconds come to 30.008 and
    // cost 31. Without card settings the rate is 0 and the lower bound gives 1.
    return std::max<int64_t>(1, int64_t(std::ceil(float(perMinute * double(seconds) / 60.0))));
}

bool ChestItem::AnotherUnlocking(const Chest& chest) {
    const GamePlayer* player = Game::gamePlayer.get();
    if (!player || !Game::metaGame) return false;
    return std::any_of(player->NormalChests.begin(), player->NormalChests.end(),
                       [&](const std::shared_ptr<Chest>& other) {
                           // The chest is told apart by address, so the caller must pass the very
                           // object held in the slots, not a copy, or an unlocking chest would
                           // count as its own rival.
                           return other && other.get() != &chest && other->opened && TimeLeft(*other) > 0;
                       });
}

// Everything not listed is switched off, so each call has to name the full set for its state. A
// null in the list does no harm: unset parts are skipped before the search.
void ChestItem::ShowOnly(std::initializer_list<engine::Object*> shown) {
    const engine::Ref<engine::Object> parts[] = {Frame,      FrameOpen, FrameOpening, FrameLocked,      TimeGroup,
                                                 PriceGroup, AdGroup,   ActionGroup,  StartActionGroup, LockedGroup,
                                                 StreakGroup};
    for (const engine::Ref<engine::Object>& part : parts)
        if (engine::Object* object = part.Get())
            object->SetActive(std::find(shown.begin(), shown.end(), object) != shown.end());
    // Icons and the slider are components, so the objects that carry them are compared and
    // switched.
    for (engine::Image* icon : {IconSmall.Get(), IconMiddle.Get(), IconBig.Get()})
        if (icon) icon->GetObject().SetActive(std::find(shown.begin(), shown.end(), &icon->GetObject()) != shown.end());
    if (engine::Slider* slider = DistanceCount.Get())
        slider->GetObject().SetActive(std::find(shown.begin(), shown.end(), &slider->GetObject()) != shown.end());
}

void ChestItem::StopClock() {
    if (TimeIconController* clock = TimeIcon.Get()) clock->StopCounting();
}

void ChestItem::Assign(Data conf) {
    ui::MPBehaviour<Chest>::Assign(conf);
    // Cleared ahead of every return below, so that only the unlocking branch leaves a price
    // behind.
    price = 0;
    if (!conf || !Game::metaGame || !Game::metaGame->_Cards) return;
    const Chest& chest = *conf;
    const MetaGame::Chest& row = Game::metaGame->GetChest(chest.type);
    const MetaGame::Cards& cards = *Game::metaGame->_Cards;
    const std::string type = boost::describe::enum_to_string(chest.type, "Silver");
    for (const engine::Ref<engine::Image>* icon : {&IconSmall, &IconMiddle, &IconBig})
        ShowIcon(*icon, type);
    const double timeLeft = LHelp::GetTimeLeft(chest.openingSince, row.OpenTime);
    // Gives `ShowOnly` one kind of pointer, whether the reference names an object or a component
    // on one; an unset reference becomes null.
    auto object = [](const auto& ref) -> engine::Object* {
        if constexpr (std::is_same_v<std::decay_t<decltype(ref)>, engine::Ref<engine::Object>>)
            return ref.Get();
        else
            return ref ? &ref->GetObject() : nullptr;
    };
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const bool metric = !player || player->IsMetric();

    // Distance, streak and speed chests depend on driving, not on a clock. Each of their cases
    // returns, so the code after the switch handles timed chests only.
    switch (chest.type) {
    case MetaGame::Distance: {
        const double target = cards.GetDistanceChestDistance(chest.league);
        const bool onTheWay = target - chest.distance > 0;
        if (onTheWay)
            ShowOnly({object(DistanceCount), object(Frame), object(IconSmall)});
        else
            ShowOnly({object(DistanceCount), object(ActionGroup), object(FrameOpen), object(IconMiddle)});
        if (engine::Slider* slider = DistanceCount.Get()) {
            slider->SetMinValue(0);
            slider->SetMaxValue(float(target));
            // The slider's range is set before its value, so the value is not held to the range of
            // a chest shown earlier.
            slider->SetValue(float(chest.distance), false);
        }
        CodeExtensions::SetText(DistanceCountText.Get(), DistanceText(chest.distance, target, metric));
        return;
    }
    case MetaGame::Streak: {
        const int64_t wins = cards.GetStreakChestWins(chest.league);
        // The text counts the win being raced for, so the chest is complete at one less than the
        // wins asked. With 3 wins, streaks 0 and 1 show "1x" and "2x", and streak 2 shows "3x" as
        // ready.
        if (chest.streak < wins - 1) {
            if (chest.streak == 0)
                ShowOnly({object(StreakGroup), object(IconSmall), object(Frame), object(StartActionGroup)});
            else
                ShowOnly({object(StreakGroup), object(IconSmall), object(Frame)});
        } else {
            ShowOnly({object(StreakGroup), object(ActionGroup), object(FrameOpen), object(IconMiddle)});
        }
        CodeExtensions::SetText(StreakText.Get(), std::to_string(chest.streak + 1) + "x");
        return;
    }
    case MetaGame::Speed: {
        // Each speed chest already counted for the player in the league takes one off the time to
        // beat: 60 with 3 chests leaves 57.
        const double target = cards.GetSpeedChestTime(chest.league) - double(player ? player->SpeedChestsInLeauge : 0);
        if (chest.speedRaceWon)
            ShowOnly({object(StreakGroup), object(ActionGroup), object(FrameOpen), object(IconMiddle)});
        else
            ShowOnly({object(StreakGroup), object(IconSmall), object(StartActionGroup), object(Frame)});
        CodeExtensions::SetText(StreakText.Get(), LHelp::FormatRaceTime(float(target)));
        return;
    }
    default:
        break;
    }

    if (chest.IsQueued() || !chest.opened) {
        // Tiles are reused: a waiting tile must not keep the flag of the unlocking chest it showed before.
        ticking = false;
        StopClock();
        CodeExtensions::SetText(TimeText.Get(), LHelp::FormatUnlockLength(row.OpenTime));
        // A chest that has not been started offers the start call only while no other one unlocks.
        if (chest.IsQueued() || AnotherUnlocking(chest)) {
            ShowOnly({object(IconSmall), object(LockedGroup), object(FrameLocked), object(TimeGroup)});
            CodeExtensions::SetText(LockedText.Get(), ui::Localized(chest.IsQueued() ? "QUEUED" : "LOCKED"));
        } else {
            ShowOnly({object(IconSmall), object(StartActionGroup), object(Frame), object(TimeGroup)});
        }
        return;
    }
    if (timeLeft > 0) {
        const bool adInstead = ChineseWithoutPurchases();
        ShowOnly({object(IconMiddle), object(TimeGroup), object(FrameOpening),
                  adInstead ? object(AdGroup) : object(PriceGroup)});
        CodeExtensions::SetText(TimeText.Get(), LHelp::FormatTimeLeft(chest.openingSince, row.OpenTime));
        price = TilePrice(timeLeft, row.OpenTime);
        CodeExtensions::SetText(PriceText.Get(), std::to_string(price));
        if (engine::Text* adText = ShortenByAdText.Get())
            CodeExtensions::SetText(
                adText, ui::LocalizedFormat("SHORTENBYAD",
                                            LHelp::FormatTimeLeftStatic(Game::settings().AdShortenUnlockSeconds)));
        // `Tick` itself calls `Assign` every second; without this check each redraw would start
        // one more routine.
        if (!ticking) StartRoutine(Tick(engine::Ref<ChestItem>(this)));
        return;
    }
    ShowOnly({object(ActionGroup), object(FrameOpen), object(IconBig)});
    // Remembers whether the countdown ran out on this very tile. A chest that was ready when first
    // assigned has nothing to announce.
    const bool wasTicking = ticking;
    // Cleared first: the other tiles redraw now, and a ready one among them must not call back here.
    ticking = false;
    StopClock();
    if (wasTicking && player)
        for (const std::shared_ptr<Chest>& other : std::vector<std::shared_ptr<Chest>>(player->NormalChests))
            if (other && other.get() != &chest) ui::MPBehaviour<>::NotifyChange(other);
}

// The routine holds a reference and tests it after each wait, since the tile may be destroyed
// between two seconds.
engine::Routine ChestItem::Tick(engine::Ref<ChestItem> tile) {
    if (!tile || tile->ticking) co_return;
    tile->ticking = true;
    if (TimeIconController* clock = tile->TimeIcon.Get()) clock->StartCounting(tile.Get());
    while (tile && tile->ticking) {
        if (const std::shared_ptr<Chest> chest = tile->AssignedTo()) tile->Assign(chest);
        // `Assign` clears `ticking` once the chest is ready or waits again, which ends the loop
        // without another pause.
        if (!tile || !tile->ticking) break;
        co_await engine::Seconds(TickSeconds);
    }
    // Reached however the loop ends, even when the tile is gone, so the closing notice uses only
    // the global player.
    co_await engine::Seconds(TickSeconds);
    if (Game::gamePlayer) ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);
}

void ChestItem::OnOpen() {
    const std::shared_ptr<Chest> chest = AssignedTo();
    PopupChestDetail* popup = ui::Singleton<PopupChestDetail>::Instance().Get();
    if (!chest || !popup) return;
    PopupSystem::HideAllPopupsEverywhere();
    // The popup gets its chest before it is shown, so it opens with the right content.
    popup->Assign(chest);
    popup->popup.Show();
}
