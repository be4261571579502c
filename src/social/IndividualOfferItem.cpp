/*
 * Draws the offer tile of one solo ladder kind and starts, buys or opens that ladder. Assign
 * derives status, lastTimeTaken and price from the player's ladders and start times, and OnClick
 * acts on those stored values. Join and SpeedUpJoin first look for a running ladder, then record
 * the start, append the ladder and put its index in focus. Every change to the player is made
 * before Focus sends the notification, so redraws see the finished state. Ladders are found by
 * kind, while the page's focus is a position in the player's list.
 */
#include "social/IndividualOfferItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "model/IndividualChallengeData.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "shop/PopupNotEnoughHC.h"
#include "social/ChallengePageLinks.h"
#include "social/ChallengePageUI.h"
#include "social/IndividualHeaderItem.h"
#include "ui/LHelp.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/effects/UIHighlightable.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

COMPONENT(IndividualOfferItem, BASE(ui::MPBehaviour<>),
          FIELDS(Button, BannerIcon, StatusText, StatusBar, Lock, TopBarColors, BannerIcons, BannerIconsCN,
                 OPTIONAL(StatusHL), OPTIONAL(LockIcon), OPTIONAL(LockBanner), LockText, OPTIONAL(NameText)),
          HANDLERS(OnClick, Join, SpeedUpJoin, View));

namespace {

void Colour(const engine::Ref<engine::Image>& image, const std::vector<glm::vec4>& colours, size_t index) {
    if (image && index < colours.size()) image->SetColor(colours[index]);
}

// The replacement flag is set before the effect is switched, so it starts in the right colour.
// Assign uses the replacement for a ladder in progress and the effect's own colour for a waiting
// one.
void Highlight(const engine::Ref<UIHighlightable>& highlight, bool on, bool replacement) {
    if (UIHighlightable* effect = highlight.Get()) {
        effect->ReplacementColorEnabled = replacement;
        effect->SetEnabled(on);
    }
}

// Join and SpeedUpJoin ask this before they add a ladder, which keeps them from starting a second
// one of the same kind.
std::shared_ptr<IndividualChallengeData> LadderOf(const GamePlayer& player, IndividualConfig::Type type) {
    for (const std::shared_ptr<IndividualChallengeData>& ladder : player.CurrentIndividualChallenge)
        if (ladder && ladder->type == type) return ladder;
    return nullptr;
}

// Positions include null slots, because the result becomes CurrentViewID, which indexes the same
// unfiltered list.
int32_t LadderIndexOf(const GamePlayer& player, IndividualConfig::Type type) {
    for (size_t i = 0; i < player.CurrentIndividualChallenge.size(); ++i)
        if (const auto& ladder = player.CurrentIndividualChallenge[i]; ladder && ladder->type == type)
            return int32_t(i);
    return -1;
}

/// The kind's latest start, made when missing.
void RecordStart(GamePlayer& player, IndividualConfig::Type type) {
    const int64_t now = GamePlayer::Now(true).ToBinary();
    for (const std::shared_ptr<LastIndividualChallenge>& last : player.IndividualChallengeTimes) {
        if (last && last->type == type) {
            // Updating in place keeps a single entry per kind. Assign stops at the first match, so
            // an appended duplicate would leave it reading the older time.
            last->time = now;
            return;
        }
    }
    auto last = std::make_shared<LastIndividualChallenge>();
    last->type = type;
    last->time = now;
    player.IndividualChallengeTimes.push_back(std::move(last));
}

// The pointer leads into the tile's own vector and is good only while that vector is unchanged;
// null means the set has no banner for the kind.
const engine::Asset<engine::Sprite>* Banner(const IndividualOfferItem& tile, IndividualConfig::Type type) {
    const auto& set = Game::settings().CNVersion ? tile.BannerIconsCN : tile.BannerIcons;
    return size_t(type) < set.size() ? &set[size_t(type)] : nullptr;
}

} // namespace

int64_t IndividualOfferItem::SpeedUpPrice(double secondsLeft) {
    // Without card settings the rate is 0, and the minimum below makes the price 1.
    const double perMinute = Game::metaGame && Game::metaGame->_Cards ? Game::metaGame->_Cards->SpeecUpHCPerMin : 0;
    // The product is taken in double precision and rounded up in single precision, as the speed-up popup does.
    return std::max<int64_t>(1, int64_t(std::ceil(float(secondsLeft * perMinute / 60.0))));
}

void IndividualOfferItem::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!conf || !player) return;
    const std::shared_ptr<IndividualChallengeData> ladder = LadderOf(*player, conf->type);
    // Cleared first, so that a tile reused for another kind does not keep the earlier kind's start
    // time.
    lastTimeTaken = 0;
    for (const std::shared_ptr<LastIndividualChallenge>& last : player->IndividualChallengeTimes) {
        if (last && last->type == conf->type) {
            lastTimeTaken = last->time;
            break;
        }
    }
    if (const engine::Asset<engine::Sprite>* banner = Banner(*this, conf->type); banner && BannerIcon)
        BannerIcon->SetSprite(*banner);
    ui::SetText(NameText, IndividualHeaderItem::Title(conf->type));
    // A kind that was never started has no wait; 0 is handled here rather than passed on as a
    // date.
    const double left = lastTimeTaken == 0 ? 0.0 : LHelp::GetTimeLeft(lastTimeTaken, conf->refreshTime);

    if (ladder || player->HighestLeague() >= conf->UnlocksAt) {
        if (Button) Button->SetInteractable(true);
        ui::Show(Lock, false);
        // A ladder in the list wins over the waiting time, which usually still runs since it
        // counts from the ladder's start.
        if (ladder) {
            status = ACTIVE;
            if (ladder->finished) {
                ui::SetText(StatusText, ui::Localized("CHECKOUTRESULT"));
                Colour(StatusBar, TopBarColors, 0);
                Highlight(StatusHL, false, false);
            } else {
                // Steps count from zero and the label from one: step 0 reads as stage 1.
                ui::SetText(StatusText,
                            ui::Localized("CURRENTSTAGE") + " " + std::to_string(ladder->currentStepNumber() + 1));
                Colour(StatusBar, TopBarColors, 1);
                Highlight(StatusHL, true, true);
            }
        } else if (left > 0) {
            status = WAITING;
            // SpeedUpJoin charges this stored amount, so the player pays what the last assignment
            // worked out, not a figure recomputed at the tap.
            price = SpeedUpPrice(left);
            Colour(StatusBar, TopBarColors, 3);
            ui::SetText(StatusText, ui::LocalizedFormat("WAITINGSTATUS_0TIMELEFT",
                                                        LHelp::FormatTimeLeft(lastTimeTaken, conf->refreshTime)));
            // The countdown needs redrawing, so it gets a routine; a hidden tile or one already
            // ticking does not start another.
            if (!ticking && GetObject().ActiveInHierarchy()) StartRoutine(Tick(engine::Ref<IndividualOfferItem>(this)));
            Highlight(StatusHL, true, false);
        } else {
            status = READYTOSTART;
            ui::SetText(StatusText, ui::Localized("READYTOJOIN"));
            Colour(StatusBar, TopBarColors, 0);
            Highlight(StatusHL, false, false);
        }
        return;
    }
    if (Button) Button->SetInteractable(false);
    ui::Show(Lock, true);
    ui::SetText(StatusText, IndividualHeaderItem::Title(conf->type));
    ui::SetText(LockText, ui::LocalizedFormat("CHALLENGES_LOCKED",
                                              ui::LocalizedFormat("LEAGUENUMBER_0NUMBER", int(conf->UnlocksAt) + 1)));
    Colour(StatusBar, TopBarColors, 2);
    Highlight(StatusHL, false, false);
    // The enum's name is the key to both league art sets; a value without a described name falls
    // back to League1.
    const std::string league = boost::describe::enum_to_string(conf->UnlocksAt, "League1");
    ui::SetSpriteFrom(LockIcon, Game::leagueArt, league);
    ui::SetSpriteFrom(LockBanner, Game::leagueGradients, league);
}

bool IndividualOfferItem::Locked() const {
    return Lock && Lock->ActiveSelf();
}

void IndividualOfferItem::OnDeactivate() {
    ticking = false;
}

void IndividualOfferItem::OnClick() {
    const std::shared_ptr<IndividualConfig> conf = AssignedTo();
    if (!conf) return;
    switch (status) {
    case WAITING: {
        auto message = std::make_shared<SimpleMessage>(
            ui::Localized("SKIPTHEWAITING_TITLE"), ui::Localized("SKIPTHEWAITING"),
            [tile = engine::Ref<IndividualOfferItem>(this)] {
                // The popup can outlast the tile, so the callback holds a Ref and does nothing
                // once the tile is gone.
                if (!tile) return;
                tile->SpeedUpJoin();
                // The popup's buy button leaves it open, counting down the wait that was bought off: once the
                // ladder is open behind it, it closes rather than offer to buy it again.
                const std::shared_ptr<IndividualConfig> bought = tile->AssignedTo();
                // The ladder's presence is the sign that the purchase went through. When the
                // player is short of gems, SpeedUpJoin adds none, and the popups are left as they
                // are.
                if (bought && Game::gamePlayer && LadderOf(*Game::gamePlayer, bought->type))
                    ui::Singleton<PopupSimpleMessage>::DoIfNotNull([](PopupSimpleMessage& popup) {
                        if (PopupSystem* root = popup.popup.popupSystem.Get()) root->HideAllPopups();
                    });
            },
            lastTimeTaken, conf->refreshTime, nullptr);
        ui::Singleton<PopupSimpleMessage>::DoIfNotNull([&](PopupSimpleMessage& popup) {
            popup.Assign(message);
            popup.popup.Show();
        });
        break;
    }
    case READYTOSTART:
        Join();
        break;
    case ACTIVE:
        View();
        break;
    }
}

// The start time is not written here: Join and SpeedUpJoin call RecordStart themselves beforehand,
// and a new caller has to do the same or the refresh wait will not begin.
int32_t IndividualOfferItem::StartLadder(GamePlayer& player, const IndividualConfig& config) {
    auto ladder = std::make_shared<IndividualChallengeData>();
    ladder->type = config.type;
    ladder->collected = -1;
    ladder->finished = false;
    // One zeroed retry counter per configured step, so a config with three steps starts with three
    // zeros.
    ladder->retryCount.assign(config.steps.size(), 0);
    player.CurrentIndividualChallenge.push_back(std::move(ladder));
    // The new ladder is last: appending to a list of two returns 2.
    return int32_t(player.CurrentIndividualChallenge.size()) - 1;
}

// A negative index stands for no ladder and leads back to the offers; otherwise it must be a
// position in the player's list. The view is stored before the notification, so that redraws use
// it.
void IndividualOfferItem::Focus(int32_t index) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (index < 0) {
        ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
        ChallengePageUI::CurrentViewID = 0;
    } else {
        ChallengePageUI::CurrentView = ChallengePageUI::View::INDIVIDUAL;
        ChallengePageUI::CurrentViewID = index;
    }
    if (player) MPBehaviour<GamePlayer>::NotifyChange(player);
    challengepage::ScrollToTop();
}

// The waiting time is not checked here. OnClick keeps to it by calling this only in READYTOSTART.
void IndividualOfferItem::Join() {
    const std::shared_ptr<IndividualConfig> conf = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!conf || !player) return;
    // A second tap in the same frame finds the ladder already there and opens it instead.
    if (LadderOf(*player, conf->type)) {
        View();
        return;
    }
    RecordStart(*player, conf->type);
    player->AddActionCounter(1);
    Focus(StartLadder(*player, *conf));
}

void IndividualOfferItem::SpeedUpJoin() {
    const std::shared_ptr<IndividualConfig> conf = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!conf || !player) return;
    // Tested before any gems are taken, so a repeated buy opens the ladder instead of charging
    // twice.
    if (LadderOf(*player, conf->type)) {
        View();
        return;
    }
    // A balance equal to the price is enough: 5 gems at a price of 5 pass and leave 0. Nothing has
    // been changed yet when this returns.
    if (player->HardCurrency < price) {
        PopupNotEnoughHC::Open();
        return;
    }
    RecordStart(*player, conf->type);
    ui::sounds::Play("SpendGem");
    player->HardCurrency -= price;
    // The spending total lives in a separate store with its own save, and the purchase goes on
    // without it.
    if (Game::lowImportantData) {
        Game::lowImportantData->TotalGemsOnChallenges += price;
        Game::lowImportantData->Save();
    }
    player->AddActionCounter(1);
    Focus(StartLadder(*player, *conf));
}

void IndividualOfferItem::View() {
    const std::shared_ptr<IndividualConfig> conf = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!conf || !player) return;
    const int32_t index = LadderIndexOf(*player, conf->type);
    // When the ladder is no longer in the list, the focus stays where it was and the page just
    // scrolls up.
    if (index >= 0) {
        ChallengePageUI::CurrentView = ChallengePageUI::View::INDIVIDUAL;
        ChallengePageUI::CurrentViewID = index;
        MPBehaviour<GamePlayer>::NotifyChange(player);
    }
    challengepage::ScrollToTop();
}

engine::Routine IndividualOfferItem::Tick(engine::Ref<IndividualOfferItem> tile) {
    return challengepage::TickTile(std::move(tile));
}
