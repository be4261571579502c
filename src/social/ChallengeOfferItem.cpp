/*
 * Draws the offer tile of one challenge kind, answers its taps and orders the page's offer tiles.
 * Assign looks up the player's record for the kind and shows the tile as locked, time-locked,
 * running, ended or ready to join; it also sets isActive, which decides whether OnClick views the
 * existing challenge or joins a new one. While a countdown is shown, Tick calls Assign again about
 * once a second, with ticking keeping it to one loop. The page methods at the end turn each
 * visible tile into a sort key and then reorder the siblings.
 */
#include "social/ChallengeOfferItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/MainUI.h"
#include "model/ChallengeData.h"
#include "model/ChallengeTimeLock.h"
#include "model/FriendData.h"
#include "profile/GamePlayer.h"
#include "social/ChallengeHeaderItem.h"
#include "social/ChallengePageUI.h"
#include "social/DailyOfferItem.h"
#include "social/IndividualOfferItem.h"
#include "social/PopupChallengeList.h"
#include "social/PopupFriendList.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"
#include "ui/effects/UIHighlightable.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>

COMPONENT(ChallengeOfferItem, BASE(ui::MPBehaviour<>),
          FIELDS(Button, VSText, BGImage, StatusBar, StatusText, NoConnection, ConnectionNotReadyButton, Lock,
                 TopBarColors, ChallengeBGs, OPTIONAL(ChallengeBGsCN), OPTIONAL(Badge), OPTIONAL(StatusHL),
                 OPTIONAL(LockIcon), OPTIONAL(LockBanner), OPTIONAL(LockText), OPTIONAL(LockedName),
                 OPTIONAL(WeekendGroup), OPTIONAL(WeekendTimeText), OPTIONAL(WeekendRewardText),
                 OPTIONAL(WeekendReward), OPTIONAL(TeamSizeText)),
          HANDLERS(OnClick, ConnectionNotReady));
COMPONENT(CommingSoonOfferItem, BASE(ui::MPBehaviour<>));

namespace {

template <class Enum>
std::string NameOf(Enum value) {
    return boost::describe::enum_to_string(value, "");
}

// Answers the first record of that name, so the tile stands for one challenge per kind; null
// entries are skipped.
std::shared_ptr<ChallengeData> RecordOf(const GamePlayer& player, const std::string& name) {
    for (const std::shared_ptr<ChallengeData>& record : player.CurrentChallenge)
        if (record && record->Name == name) return record;
    return nullptr;
}

} // namespace

// ---- Weekend ----

bool ChallengeOfferItem::IsWeekendAt(engine::Date utc) {
    const int day = utc.DayOfWeek();
    return day == 0 || day == 6;
}

// Counts the days to Saturday with Sunday as 0: Monday gives 12 % 7 = 5, Friday 8 % 7 = 1, Sunday
// 13 % 7 = 6. Saturday gives 0, the midnight that already began it, so Assign asks only outside
// the weekend.
engine::Date ChallengeOfferItem::NextWeekendFrom(engine::Date utc) {
    const int day = utc.DayOfWeek();
    return utc.DatePart().AddDays(double((13 - day) % 7));
}

bool ChallengeOfferItem::IsWeekend() {
    return IsWeekendAt(GamePlayer::Now(true).ToUniversal());
}

engine::Date ChallengeOfferItem::NextWeekend() {
    const engine::Date saturday = NextWeekendFrom(engine::Date::UtcNow());
    // The midnight is a UTC moment and is marked as one before the conversion, so that ToLocal
    // applies the zone's offset: at UTC+2 the weekend starts on Saturday at 02:00.
    return engine::Date(saturday.Ticks(), engine::DateKind::Utc).ToLocal();
}

// ---- Render ----

void ChallengeOfferItem::SetBar(size_t colour) {
    if (StatusBar && colour < TopBarColors.size()) StatusBar->SetColor(TopBarColors[colour]);
}

void ChallengeOfferItem::Assign(Data conf) {
    ui::MPBehaviour<ChallengeConfig>::Assign(conf);
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!conf || !player) return;
    const ChallengeConfig& kind = *conf;
    const std::shared_ptr<ChallengeData> record = RecordOf(*player, kind.Name);

    // Hidden first because only the record branch below turns it on, and Tick runs this method on
    // a tile that may already show a badge.
    ui::Show(Badge, false);
    const engine::Asset<SpriteSet>& backgrounds =
        Game::settings().CNVersion && ChallengeBGsCN ? ChallengeBGsCN : ChallengeBGs;
    ui::SetSpriteFrom(BGImage, backgrounds.Shared(), ChallengeHeaderItem::GetChallengeBG(kind.Name));
    ui::SetText(VSText, ui::Localized(kind.WithFriends || kind.AgainstFriend ? "VSFRIENDS" : "WILDCARD"));
    ui::SetText(TeamSizeText, ui::LocalizedFormat("TEAMSIZE_0COUNT", kind.CarCount));
    // Only a record whose kind is not time-locked sets this again; a tap on a time-locked tile
    // therefore goes to Join, which answers with a toast.
    isActive = false;

    // A record keeps the tile open even when the player's highest league is below UnlocksAt, so a
    // challenge under way stays reachable.
    const bool open = record || player->HighestLeague() >= kind.UnlocksAt;
    // Locked, the bar's place holds the kind's name as a plain caption: a bar there would look like a button.
    if (StatusBar && LockedName) StatusBar->GetObject().SetActive(open);
    if (open) {
        if (Button) Button->SetInteractable(true);
        ui::Show(Lock, false);
        if (ChallengeTimeLock::IsChallengeExpireLocked(kind.Name)) {
            SetBar(TimeLockedColour);
            ui::SetText(StatusText,
                        ui::LocalizedFormat(
                            "CHALLENGEEXPIREDUNTIL",
                            LHelp::FormatTimeLeft(ChallengeTimeLock::IsChallengeExpireLockedEndTime(kind.Name))));
            if (!ticking) StartRoutine(Tick());
            if (StatusHL) {
                StatusHL->ReplacementColorEnabled = false;
                StatusHL->SetEnabled(true);
            }
        } else if (record) {
            isActive = true;
            ui::Show(Badge, record->ShowBadge());
            if (record->Error || record->Finished()) {
                if (StatusHL) StatusHL->SetEnabled(false);
                ui::SetText(StatusText, ui::Localized("CHECKOUTRESULT"));
                SetBar(ReadyColour);
            } else {
                ui::SetText(StatusText,
                            ui::LocalizedFormat("CHALLENGETIMELEFT", LHelp::FormatTimeLeft(record->EndTime)));
                SetBar(RunningColour);
                if (!ticking) StartRoutine(Tick());
                if (StatusHL) {
                    StatusHL->ReplacementColorEnabled = true;
                    StatusHL->SetEnabled(true);
                }
            }
        } else {
            if (StatusHL) StatusHL->SetEnabled(false);
            ui::SetText(StatusText,
                        kind.IsWeekendOnly() && !IsWeekend() ? std::string() : ui::Localized("READYTOJOIN"));
            SetBar(ReadyColour);
        }
    } else {
        ui::Show(Lock, true);
        const std::string league = ui::LocalizedFormat("LEAGUENUMBER_0NUMBER", int(kind.UnlocksAt) + 1);
        ui::SetText(LockText, ui::LocalizedFormat("CHALLENGES_LOCKED", league));
        const std::string name = ui::Localized(ChallengeHeaderItem::GetChallengeName(kind.Name));
        ui::SetText(StatusText, name);
        ui::SetText(LockedName, name);
        SetBar(LockedColour);
        if (StatusHL) StatusHL->SetEnabled(false);
        if (Button) Button->SetInteractable(false);
        ui::SetSpriteFrom(LockIcon, Game::leagueArt, NameOf(kind.UnlocksAt));
        ui::SetSpriteFrom(LockBanner, Game::leagueGradients, NameOf(kind.UnlocksAt));
    }

    // A locked kind's cover names the league it opens in; under it the weekend's chest would only peek out, cut by
    // the padlock, so the chest and its opening time wait until the kind is open.
    const bool weekendOnly = kind.IsWeekendOnly();
    ui::Show(WeekendGroup, weekendOnly && open);
    if (weekendOnly && open) {
        ui::SetSpriteFrom(WeekendReward, Game::packArt, NameOf(kind.Reward));
        ui::SetText(WeekendRewardText, ui::Localized("Chest_" + NameOf(kind.Reward)));
        ui::SetText(WeekendTimeText, IsWeekend()
                                         ? ui::Localized("AVAILABLE")
                                         : ui::LocalizedFormat("STARTSIN", LHelp::FormatTimeLeft(NextWeekend())));
    }
}

void ChallengeOfferItem::OnDeactivate() {
    ticking = false;
    ui::MPBehaviour<ChallengeConfig>::OnDeactivate();
}

// The tile can be destroyed during the pause, so self is tested before the member ticking, and no
// member is read after the loop. Assign does not clear the flag, so the loop outlives a finished
// countdown and ends when the tile is deactivated or gone. The closing notice then tells the
// player's listeners that something changed.
engine::Routine ChallengeOfferItem::Tick() {
    if (ticking) co_return;
    engine::Ref<ChallengeOfferItem> self(this);
    ticking = true;
    while (self && ticking) {
        if (const std::shared_ptr<ChallengeConfig> kind = AssignedTo()) Assign(kind);
        co_await engine::Seconds(1.0f);
    }
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

// ---- Taps ----

void ChallengeOfferItem::OnClick() {
    if (NoConnection && NoConnection->ActiveSelf()) return;
    if (isActive)
        View();
    else
        Join();
}

void ChallengeOfferItem::Join() {
    const std::shared_ptr<ChallengeConfig> kind = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!kind || !player) return;
    if (kind->IsWeekendOnly() && !IsWeekend()) {
        ToastSystem::Show(ui::Localized("TOAST_WEEKENDONLY"));
        if (!Game::isDebugBuild()) return;
    }
    if (ChallengeTimeLock::IsChallengeExpireLocked(kind->Name)) {
        ToastSystem::Show(
            ui::LocalizedFormat("CHALLENGEREPLACEDTOAST", std::to_string(Game::WildcardReplacementMinutes)));
        return;
    }
    if (!kind->WithFriends && !kind->AgainstFriend) {
        ui::Singleton<ChallengePageUI>::DoIfNotNull([&](ChallengePageUI& page) { page.Join(kind, std::string()); });
        return;
    }
    // Kinds raced with or against friends start from the friends' open challenges, or ask for friends first.
    if (player->FriendList.empty()) return PopupFriendList::AddMoreFriends(true);
    // Other popups close first, so that the list is not closed along with them; it gets its kind
    // before it is shown.
    PopupSystem::HideAllPopupsEverywhere();
    ui::Singleton<PopupChallengeList>::DoIfNotNull([&](PopupChallengeList& list) {
        list.Assign(kind);
        list.popup.Show();
    });
}

// Looks the record up by name at the time of the tap, because CurrentViewID is a position in
// CurrentChallenge and shifts when earlier records are removed. View and id are set before
// page.Assign, since they select what the page shows. If no record matches, the view stays as it
// is and the page only scrolls up.
void ChallengeOfferItem::View() {
    const std::shared_ptr<ChallengeConfig> kind = AssignedTo();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!kind || !player) return;
    ui::Singleton<ChallengePageUI>::DoIfNotNull([&](ChallengePageUI& page) {
        for (size_t i = 0; i < player->CurrentChallenge.size(); ++i) {
            const std::shared_ptr<ChallengeData>& record = player->CurrentChallenge[i];
            if (!record || record->Name != kind->Name) continue;
            ChallengePageUI::CurrentView = ChallengePageUI::View::CHALLENGE;
            ChallengePageUI::CurrentViewID = int32_t(i);
            page.Assign(player);
            page.StartRoutine(page.UpdateData(std::vector<std::string>{record->Name}));
            break;
        }
        page.ScrollToTop();
    });
}

void ChallengeOfferItem::ConnectionNotReady() {
    ui::Singleton<MainUI>::DoIfNotNull([](MainUI& main) { main.OnCloudSaveOff(); });
}

// ---- Order of the tiles ----

int32_t ChallengePageUI::SortKey(TileKind kind, int32_t unlocksAt, bool locked) {
    // Locked tiles sort by league first and by kind within it: for an unlocksAt of 2 the keys are
    // 121, then 122 for Solo and 123 for Daily, and 3 starts at 131. Open tiles reach at most
    // unlocksAt + 30, so they stay in front of locked ones while league values stay below 71.
    if (locked) {
        switch (kind) {
        case TileKind::Solo:
            return unlocksAt * 10 + 102;
        case TileKind::Daily:
            return unlocksAt * 10 + 103;
        default:
            return unlocksAt * 10 + 101;
        }
    }
    // Open tiles sort mainly by kind: at an unlocksAt of 4 the weekend kind gets -9, Wildcard 7,
    // Daily 14, Solo 24 and a duel 34. The kinds stay apart only while their leagues differ by
    // less than 7: a Wildcard at 8 gets 11 and falls behind a Daily at 0 with 10.
    switch (kind) {
    case TileKind::WeekendDuringWeekend:
        return unlocksAt - 13;
    case TileKind::Wildcard:
        return unlocksAt + 3;
    case TileKind::Solo:
        return unlocksAt + 20;
    case TileKind::Daily:
        return unlocksAt + 10;
    case TileKind::Duel:
        break;
    }
    return unlocksAt + 30;
}

// Ranks the visible tiles of three sources in one list and then moves them in the hierarchy. Tiles
// that are inactive or have nothing assigned are left out and not moved.
void ChallengePageUI::SortLockedItems() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    const int32_t highest = int32_t(player->HighestLeague());
    struct Keyed {
        int32_t key;
        engine::Object* object;
    };
    std::vector<Keyed> tiles;
    const bool weekend = ChallengeOfferItem::IsWeekend();
    for (const engine::Ref<ChallengeOfferItem>& tile : offerItems) {
        if (!tile || !tile->GetObject().ActiveInHierarchy()) continue;
        const std::shared_ptr<ChallengeConfig> kind = tile->AssignedTo();
        if (!kind) continue;
        const int32_t unlocks = int32_t(kind->UnlocksAt);
        TileKind type = TileKind::Duel;
        if (kind->IsWeekendOnly() && weekend)
            type = TileKind::WeekendDuringWeekend;
        else if (kind->Name == "wildcard")
            type = TileKind::Wildcard;
        tiles.push_back({SortKey(type, unlocks, highest < unlocks), &tile->GetObject()});
    }
    for (const engine::Ref<IndividualOfferItem>& tile : individualOfferItems) {
        if (!tile || !tile->GetObject().ActiveInHierarchy()) continue;
        const std::shared_ptr<IndividualConfig> kind = tile->AssignedTo();
        if (!kind) continue;
        const int32_t unlocks = int32_t(kind->UnlocksAt);
        tiles.push_back({SortKey(TileKind::Solo, unlocks, highest < unlocks), &tile->GetObject()});
    }
    if (DailyOfferItem && DailyOfferItem->GetObject().ActiveInHierarchy() && DailyOfferItem->AssignedTo()) {
        const int32_t unlocks = int32_t(DailyOfferItem->AssignedTo()->DailyChallengeUnlocksAt);
        tiles.push_back({SortKey(TileKind::Daily, unlocks, highest < unlocks), &DailyOfferItem->GetObject()});
    }
    // Stable, so tiles with equal keys keep the order they were gathered in: offers, then solo,
    // then daily.
    std::stable_sort(tiles.begin(), tiles.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    // Each call puts its tile at the end, so walking the keys upwards leaves the smallest in
    // front: for 7, 14 and 34 the tile with 34 ends up last.
    for (const Keyed& tile : tiles)
        tile.object->SetAsLastSibling();
    // The same move fixes the tail: these groups follow the sorted tiles in call order, and the
    // leaderboard, moved last, ends up behind them all.
    for (const engine::Ref<CommingSoonOfferItem>& tile : commingSoonItems)
        if (tile) tile->GetObject().SetAsLastSibling();
    for (const engine::Ref<engine::Object>& object : DevelopmentOnly)
        if (object) object->SetAsLastSibling();
    if (LeaderboardList) LeaderboardList->GetObject().SetAsLastSibling();
}
