/*
 * Draws the daily challenge's offer tile from the player's records and league, and routes taps on
 * it. Assign picks one of four looks (locked, ready, running, result) and sets isActive, which
 * OnClick reads later to choose between View and Join. While the tile is on screen a tick routine
 * runs for it, started from Assign or OnActivate and guarded by the ticking flag, which
 * OnDeactivate clears. View draws nothing itself: it moves the page's static focus and then
 * announces a change of the player.
 */
#include "social/DailyOfferItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/MainUI.h"
#include "model/DailyChallengeData.h"
#include "profile/GamePlayer.h"
#include "social/ChallengePageLinks.h"
#include "social/ChallengePageUI.h"
#include "social/DailyHeaderItem.h"
#include "ui/LHelp.h"
#include "ui/SpriteSet.h"
#include "ui/ViewRefs.h"
#include "ui/effects/UIHighlightable.h"

#include <boost/describe/enum_to_string.hpp>

#include <utility>

COMPONENT(DailyOfferItem, BASE(ui::MPBehaviour<>),
          FIELDS(Button, VSText, StatusBar, StatusText, NoConnection, ConnectionNotReadyButton, Lock, StatusSprites,
                 ZoneImage, Badge, OPTIONAL(StatusHL), OPTIONAL(LockIcon), OPTIONAL(LockBanner), LockText, BGImage,
                 BGSprite, BGSPriteCN),
          HANDLERS(OnClick, Join, View, ConnectionNotReady));

namespace {

// A null image or an index past the configured colours leaves the old colour in place, so a short
// list costs a stale bar rather than a bad read.
void Colour(const engine::Ref<engine::Image>& image, const std::vector<glm::vec4>& colours, size_t index) {
    if (image && index < colours.size()) image->SetColor(colours[index]);
}

void Highlight(const engine::Ref<UIHighlightable>& highlight, bool on) {
    if (UIHighlightable* effect = highlight.Get()) effect->SetEnabled(on);
}

// The list may hold null slots, so the first filled one counts as the current challenge; null
// means the player has none.
std::shared_ptr<DailyChallengeData> FirstRecord(const GamePlayer& player) {
    for (const std::shared_ptr<DailyChallengeData>& record : player.CurrentDailyChallenges)
        if (record) return record;
    return nullptr;
}

} // namespace

// The result lies strictly after the given time: exactly at 86400 the daily id is 172800, not
// 86400. With hourly set, 100 gives 3600.
int64_t DailyOfferItem::NextDailyId(int64_t nowUnixSeconds, bool hourly) {
    const int64_t period = hourly ? 3600 : 86400;
    // Integer division truncates toward zero, so negative times are shifted first to round down.
    // For -1 with a daily period this gives -86400 / 86400 = -1 and an id of 0; plain division
    // would give 86400.
    const int64_t start = nowUnixSeconds >= 0 ? nowUnixSeconds / period : (nowUnixSeconds - period + 1) / period;
    return (start + 1) * period;
}

void DailyOfferItem::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    // Set before the early return below, so the background is right even when there is no config
    // or player yet.
    if (BGImage) BGImage->SetSprite(Game::settings().CNVersion ? BGSPriteCN : BGSprite);
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!conf || !player) return;
    const std::shared_ptr<DailyChallengeData> record = FirstRecord(*player);
    ui::SetText(VSText, ui::Localized("VSFRIENDS"));
    // An existing record opens the tile even below the unlock league, so a challenge the player
    // already has stays reachable.
    if (record || player->HighestLeague() >= conf->DailyChallengeUnlocksAt) {
        ui::Show(Lock, false);
        if (Button) Button->SetInteractable(true);
        if (record) {
            if (Badge) Badge->GetObject().SetActive(record->ShowBadge());
            isActive = true;
            if (record->Finished()) {
                ui::SetText(StatusText, ui::Localized("CHECKOUTRESULT"));
                Colour(StatusBar, StatusSprites, 0);
                Highlight(StatusHL, false);
            } else {
                // An end time that cannot be decoded falls back to a default Date instead of
                // stopping the draw.
                const engine::Date end = engine::Date::FromBinary(record->EndTime).value_or(engine::Date());
                ui::SetText(StatusText, ui::LocalizedFormat("CHALLENGETIMELEFT", LHelp::FormatTimeLeft(end)));
                Colour(StatusBar, StatusSprites, 1);
                Highlight(StatusHL, true);
                // An inactive tile starts no routine here; OnActivate makes up for it. The ticking
                // check keeps repeated assignments from stacking routines.
                if (!ticking && GetObject().ActiveInHierarchy()) StartRoutine(Tick(engine::Ref<DailyOfferItem>(this)));
            }
        } else {
            isActive = false;
            ui::SetText(StatusText, ui::Localized("READYTOJOIN"));
            Colour(StatusBar, StatusSprites, 0);
            if (Badge) Badge->GetObject().SetActive(false);
            Highlight(StatusHL, false);
        }
    } else {
        ui::Show(Lock, true);
        if (Button) Button->SetInteractable(false);
        ui::SetText(StatusText, ui::Localized("DAILYCHALLENGE"));
        // League values count from zero and the label from one, so value 2 is shown as 3.
        ui::SetText(LockText, ui::LocalizedFormat(
                                  "CHALLENGES_LOCKED",
                                  ui::LocalizedFormat("LEAGUENUMBER_0NUMBER", int(conf->DailyChallengeUnlocksAt) + 1)));
        Colour(StatusBar, StatusSprites, 2);
        if (Badge) Badge->GetObject().SetActive(false);
        Highlight(StatusHL, false);
        const std::string league = boost::describe::enum_to_string(conf->DailyChallengeUnlocksAt, "League1");
        ui::SetSpriteFrom(LockIcon, Game::leagueArt, league);
        ui::SetSpriteFrom(LockBanner, Game::leagueGradients, league);
    }
    // Without a day of its own the tile shows the next day's zone: the servers name a day by its end.
    const int64_t id =
        record ? record->ID : NextDailyId(LHelp::ToTimestamp(Game::CorrectedNow()), Game::isDebugBuild());
    ui::SetSpriteFrom(ZoneImage, Game::zoneArt, boost::describe::enum_to_string(DailyHeaderItem::GetZone(id), "Zone1"));
}

// Covers a tile that was assigned while hidden, for which Assign started no routine.
void DailyOfferItem::OnActivate() {
    MPBehaviour::OnActivate();
    if (!ticking && AssignedTo()) StartRoutine(Tick(engine::Ref<DailyOfferItem>(this)));
}

bool DailyOfferItem::Locked() const {
    return Lock && Lock->ActiveSelf();
}

void DailyOfferItem::OnDeactivate() {
    ticking = false;
}

void DailyOfferItem::OnClick() {
    if (NoConnection && NoConnection->ActiveSelf()) return;
    if (isActive)
        View();
    else
        Join();
}

void DailyOfferItem::Join() {
    challengepage::JoinDaily();
}

void DailyOfferItem::View() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::shared_ptr<DailyChallengeConfig> conf = AssignedTo();
    if (!player || !conf) return;
    // The focus is set before the notification, so whatever redraws in answer to it already reads
    // the daily view.
    ChallengePageUI::CurrentView = ChallengePageUI::View::DAILY;
    ChallengePageUI::CurrentViewID = 0;
    MPBehaviour<GamePlayer>::NotifyChange(player);
    challengepage::UpdateData({conf->Name});
    challengepage::ScrollToTop();
}

void DailyOfferItem::ConnectionNotReady() {
    ui::Singleton<MainUI>::DoIfNotNull([](MainUI& main) { main.OnCloudSaveOff(); });
}

engine::Routine DailyOfferItem::Tick(engine::Ref<DailyOfferItem> tile) {
    return challengepage::TickTile(std::move(tile));
}
