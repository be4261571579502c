/*
 * Shows the header of the challenge in focus and settles the challenge once it is over. Assign
 * reads the record through InFocus and draws either the running state or the outcome; while it
 * runs, Tick repeats the page's and the header's assignment once a second. The Ok and collect
 * buttons start routines that step a claim at the CloudKit bridge and, on its verdict, remove the
 * record from the profile and count it. Most state lives outside the item, in the record, the
 * profile and the page's static view fields, so handlers change it there and then notify the
 * profile's views.
 */
#include "social/ChallengeHeaderItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "garage/PopupChestDetail.h"
#include "meta/PopupRevealCard.h"
#include "meta/TopBarUI.h"
#include "model/ChallengeData.h"
#include "model/ChallengeTimeLock.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "social/ChallengePageUI.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/effects/UIHighlightable.h"
#include "ui/effects/UIParticles.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>
#include <map>

COMPONENT(ChallengeHeaderItem, BASE(ui::MPBehaviour<>),
          FIELDS(DescText, RewardIcon, RaceButton, OkButton, CollectRewardButton, ActionGroup, ProcessingGroup, TopBar,
                 TopBarColors, BGImage, ChallengeBGs, OPTIONAL(ChallengeBGsCN), OPTIONAL(RewardBG), OkButtonBG,
                 OkButtonBlue, OkButtonYellow, NameText, OPTIONAL(animator), OPTIONAL(particles)),
          HANDLERS(HaveSeenResult, Celebrate, Commiserate, Ok, CollectReward, Back, OnRewardDetail, Race));

namespace {

constexpr const char* LogCategory = "challenge";

template <class Enum>
std::string NameOf(Enum value) {
    // A value without a described name gives an empty string.
    return boost::describe::enum_to_string(value, "");
}

void NotifyProfile() {
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

// Tells the page that a claim is running. Both claim routines set it before the first step and
// clear it after the last; without a page the call does nothing.
void SetClaiming(bool claiming) {
    ui::Singleton<ChallengePageUI>::DoIfNotNull([claiming](ChallengePageUI& page) { page.Claiming = claiming; });
}

// Null when there is no player or the index no longer fits the list, which happens after the
// focused record is removed; callers then return to the offers.
std::shared_ptr<ChallengeData> InFocus() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const int32_t index = ChallengePageUI::CurrentViewID;
    if (!player || index < 0 || size_t(index) >= player->CurrentChallenge.size()) return nullptr;
    return player->CurrentChallenge[size_t(index)];
}

/// Removes every record with the id; true when one was still there.
bool RemoveRecords(const std::string& id) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return false;
    // Matching by id instead of by pointer also removes a record object that has replaced the
    // claimed one in the meantime.
    const size_t removed = std::erase_if(player->CurrentChallenge, [&id](const std::shared_ptr<ChallengeData>& record) {
        return record && record->ID == id;
    });
    return removed > 0;
}

// An error counts as a refundable problem only if the player had already raced. Without an own
// result the challenge is judged by Win() like any other.
bool FailedWithResult(ChallengeData& record) {
    const std::shared_ptr<ChallengeDuelData> own = record.MyDuelData();
    return record.Error && own && own->Result != 0;
}

void SaveStatistics() {
    if (Game::lowImportantData) Game::lowImportantData->Save();
}

/// Steps the bridge's claim of `record` once; empty while no verdict has come, and `done` once the claim ended.
struct Claim {
    engine::Routine routine;
    bool done = false;

    // Has to be followed by a look at done: an empty return can mean "not yet" or "ended".
    std::optional<bool> Step() {
        if (!routine.Step()) {
            done = true;
            return std::nullopt;
        }
        // The routine's value is itself an optional verdict, so the two layers are flattened: no
        // value and an empty verdict both come out as empty.
        return routine.Value<std::optional<bool>>().value_or(std::nullopt);
    }
};

Claim StartClaim(const std::shared_ptr<ChallengeData>& record) {
    engine::Ref<CloudKit> bridge = CloudKit::Instance();
    // Without a bridge the claim is already over, so the callers' loops are skipped and the record
    // stays in the profile.
    if (!bridge) return Claim{engine::Routine(), true};
    return Claim{bridge->ChallengeClaimReward(record)};
}

// Pays the refund for a failed challenge, runs the counter in the top bar and counts the error.
// Its caller saves the statistics.
void CountRefund() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    // The old balance is kept because the top bar counts up from it to the new one.
    const int64_t before = player->SoftCurrency;
    player->SoftCurrency += Game::settings().ChallengeProblemRefundSoftCurrency;
    ui::Singleton<TopBarUI>::DoIfNotNull([&](TopBarUI& bar) {
        if (!bar.SoftCurrency) return;
        UIAnim::New()
            ->NumericText(bar.SoftCurrency.Get(), LHelp::CurrencyFormat, before, player->SoftCurrency, false, true)
            .PunchScale(bar.SoftCurrency.Get(), {}, 1);
    });
    if (Game::lowImportantData) Game::lowImportantData->TotalChallengesError += 1;
}

} // namespace

// ---- Totals ----

TeamTotals TeamTotals::Of(const ChallengeData& record) {
    TeamTotals totals;
    for (const std::shared_ptr<ChallengeDuelData>& entry : record.Duels) {
        if (!entry || entry->Result == 0 || entry->Side == 0) continue;
        const int team = entry->Side < 0 ? 0 : 1;
        totals.count[team] += 1;
        totals.sum[team] += entry->Result;
    }
    return totals;
}

// A partial sum would look better than it is, since lower wins, so "-" stands until the team has a
// result for each car. With a CarCount of 2, one result of 59 shows "-", while 60 and 62 show the
// time for 122.
std::string TeamTotals::Text(int team, const ChallengeConfig& kind) const {
    if (count[team] < kind.CarCount) return "-";
    if (kind.StyleScore) return LHelp::FormatCurrency(int64_t(std::llround(-sum[team])));
    return LHelp::FormatRaceTime(float(sum[team]));
}

// Compares the teams only when both are complete, otherwise -1. Equal sums go to team 1, as ties
// in a single slot go to the right.
int TeamTotals::Leader(const ChallengeConfig& kind) const {
    if (count[0] < kind.CarCount || count[1] < kind.CarCount) return -1;
    return sum[0] < sum[1] ? 0 : 1;
}

// ---- Names ----

const std::map<std::string, std::string> ChallengeHeaderItem::challengeNames = {
    {"2vs2", "TIMECHALLENGE_COUNT"},         {"5vs5", "TIMECHALLENGE_COUNT"},
    {"wildcard", "TIMECHALLENGE_COUNT"},     {"2vs2withfriends", "TIMECHALLENGEWITHFRIENDS"},
    {"1vs1", "TIMECHALLENGEAGAINSTFRIENDS"}, {"3vs3style", "CHALLENGESTYLE"},
};

// Kinds that borrow another kind's background; kinds not listed use the sprite of their own name.
const std::map<std::string, std::string> ChallengeHeaderItem::challengeBGs = {{"wildcard", "2vs2"}};

// Returns a localization key, not a text; unknown kinds share the key "CODE".
std::string ChallengeHeaderItem::GetChallengeName(const std::string& kind) {
    const auto found = challengeNames.find(kind);
    return found != challengeNames.end() ? found->second : "CODE";
}

std::string ChallengeHeaderItem::GetChallengeBG(const std::string& kind) {
    const auto found = challengeBGs.find(kind);
    return found != challengeBGs.end() ? found->second : kind;
}

// ---- Render ----

bool ChallengeHeaderItem::ShowsEnd(ChallengeData& record) {
    if (record.IsMyDataExpired()) return true;
    if (!record.Finished() || !record.UpdatedAfterEnd) return false;
    for (const std::shared_ptr<DuelPair>& pair : record.PairedDuels()) {
        if (!pair) continue;
        for (const std::shared_ptr<ChallengeDuelData>& entry : {pair->Assignment1(), pair->Assignment2()}) {
            if (!entry) continue;
            if (entry->HasNewCar() || entry->HasNewPlate()) return false;
            const std::shared_ptr<ChallengeDuelData> fresh = entry->NewData();
            // A single result still waiting to be copied holds the end back; the next call looks
            // again.
            if (fresh && fresh->Result != entry->Result) return false;
        }
    }
    return true;
}

// The order decides: expired data comes before a problem, and a problem before Win(), so a failed
// record never counts as won here. Assign picks its buttons in the same order.
ChallengeHeaderItem::Outcome ChallengeHeaderItem::OutcomeOf(ChallengeData& record, const ChallengeConfig&) {
    if (!ShowsEnd(record)) return Outcome::None;
    if (record.IsMyDataExpired()) return Outcome::Error;
    if (FailedWithResult(record)) return Outcome::Error;
    if (record.Win()) return Outcome::Win;
    return Outcome::Lose;
}

// Redraws the whole header and the page elements that go with it. It runs again each second while
// a challenge is on, so each element is first set to a default and then adjusted by the branch
// that applies.
void ChallengeHeaderItem::Assign(Data conf) {
    ui::MPBehaviour<ChallengeConfig>::Assign(conf);
    const std::shared_ptr<ChallengeData> record = InFocus();
    if (!conf || !record) {
        // The config or the record is gone, for instance after a claim, so there is nothing to
        // show but the offers.
        ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
        NotifyProfile();
        return;
    }
    const ChallengeConfig& kind = *conf;
    // The record is marked as seen only when the header is really visible, parents included. An
    // item that is active under a hidden parent is still filled in below, but starts no ticking
    // and plays no outcome.
    const bool shown = GetObject().ActiveInHierarchy();
    if (shown) {
        record->Updated = false;
        if (record->Finished()) record->SawAfterEnd = true;
    }
    if (!GetObject().ActiveSelf()) return;

    const engine::Ref<ChallengePageUI> page = ui::Singleton<ChallengePageUI>::Instance();
    // The win effect is fetched on the first refresh that finds it, and kept from then on.
    if (particles && !particles->sourcePS)
        if (engine::ParticleSystem* effect = ToastSystem::GetParticles("CHALLENGERESULT_WIN")) {
            particles->sourcePS = engine::Ref<engine::ParticleSystem>(effect);
            particles->UpdateSourceParticleSystem();
        }
    const engine::Asset<SpriteSet>& backgrounds =
        Game::settings().CNVersion && ChallengeBGsCN ? ChallengeBGsCN : ChallengeBGs;
    ui::SetSpriteFrom(BGImage, backgrounds.Shared(), GetChallengeBG(kind.Name));
    if (kind.AgainstFriend)
        ui::SetText(DescText, ui::Localized("CHALLENGE1VS1DESC"));
    else
        ui::SetText(DescText, ui::Localized(kind.StyleScore ? "TIMECHALLENGEREWARDDESC2" : "TIMECHALLENGEREWARDDESC") +
                                  " " + ui::Localized("Chest_" + NameOf(kind.Reward)));
    ui::SetText(NameText, ui::Localized(GetChallengeName(kind.Name)));
    ui::SetSpriteFrom(RewardIcon, Game::packArt, NameOf(kind.Reward));
    ui::Show(RewardIcon, kind.HasReward);
    ui::Show(RewardBG, kind.HasReward);

    // UpdatingData holds kind names, so the processing group replaces the buttons for as long as
    // this kind's name is listed.
    const bool updating =
        page && std::find(page->UpdatingData.begin(), page->UpdatingData.end(), kind.Name) != page->UpdatingData.end();
    if (page) {
        ui::Show(page->TotalText, false);
        ui::Show(page->TimeLeftCounter, false);
        ui::SetText(page->TimeLeftText, LHelp::FormatTimeLeft(record->EndTime));
        if (page->TimeLeftCounter) {
            // The bar runs from the kind's full length down to 0; an end time that cannot be read
            // shows as 0.
            page->TimeLeftCounter->SetMaxValue(float(kind.GetTimeLength()));
            const std::optional<engine::Date> end = engine::Date::FromBinary(record->EndTime);
            page->TimeLeftCounter->SetValue(end ? float(LHelp::GetTimeLeft(*end)) : 0.0f, false);
        }
    }
    ui::Show(ProcessingGroup, updating);
    ui::Show(ActionGroup, !updating);
    if (page) {
        ui::Show(page->WaitingForOpponents, false);
        if (page->WaitingOpponentHL) page->WaitingOpponentHL->SetEnabled(false);
        ui::Show(page->TotalsHL, false);
    }
    // Blue is the default; a win without a reward turns the button yellow further down.
    if (OkButtonBG) OkButtonBG->Sprite = OkButtonBlue;

    if (!ShowsEnd(*record)) {
        // Running.
        if (TopBar && TopBarColors.size() > 1) TopBar->SetColor(TopBarColors[1]);
        if (page) ui::Show(page->TotalText, true);
        bool ownFull = false, otherFull = false;
        const std::shared_ptr<ChallengeDuelData> own = record->MyDuelData();
        // Counts the taken places of the player's team and of the other one; entries with an empty
        // ID are free. With a CarCount of 2 and taken sides -1, -1, 1, a player on side -1 has a
        // full team and faces one that is not. Without an own entry both stay false, so the kinds
        // with friends keep waiting.
        if (own) {
            int mine = 0, theirs = 0;
            for (const std::shared_ptr<ChallengeDuelData>& entry : record->Duels) {
                if (!entry || entry->ID.empty()) continue;
                (entry->Side == own->Side ? mine : theirs) += 1;
            }
            ownFull = mine >= kind.CarCount;
            otherFull = theirs >= kind.CarCount;
        }
        // Shows the race button together with a call to race, or with the totals label once the
        // player has a result.
        const auto prompt = [&](std::string_view key) {
            if (page)
                ui::SetText(page->TotalText, own && own->Result != 0
                                                 ? ui::Localized("CHALLENGETOTALS")
                                                 : ui::LocalizedFormat(key, Game::WildcardReplacementMinutes));
            ui::Show(RaceButton, true);
        };
        // Only changes page elements; the race button is left to the branches, because it has to
        // be hidden even without a page.
        const auto waiting = [&](std::string_view totalKey, std::string_view lineKey, bool highlight) {
            if (!page) return;
            ui::SetText(page->TotalText, ui::Localized(totalKey));
            ui::SetText(page->WaitingForOpponents, ui::Localized(lineKey));
            ui::Show(page->WaitingForOpponents, true);
            if (page->WaitingOpponentHL) page->WaitingOpponentHL->SetEnabled(highlight);
        };
        // The player's own team has to fill up first, then the opponents', and only then can the
        // race start.
        if (kind.WithFriends) {
            if (!ownFull) {
                if (page) ui::Show(page->TotalsHL, true);
                waiting("WAITINGFORFRIENDS", "OPPONENTWILLSTARTMATCHING", false);
                ui::Show(RaceButton, false);
            } else if (!otherFull) {
                waiting("WAITINGFOROPPONENTS", "WAITINGFOROPPONENTS", true);
                ui::Show(RaceButton, false);
            } else {
                prompt("CHALLENGESHOULDRACE");
            }
        } else if (kind.AgainstFriend) {
            // Against a friend both places must be taken before racing; until then the totals line
            // says that a friend is awaited.
            if (ownFull && otherFull) {
                prompt("CHALLENGESHOULDRACE");
            } else {
                if (page) {
                    ui::Show(page->TotalsHL, true);
                    ui::SetText(page->TotalText, ui::Localized("WAITINGFORFRIENDS"));
                }
                ui::Show(RaceButton, false);
            }
        } else {
            // Other kinds can be raced at once, with no waiting for either team.
            prompt("CHALLENGEMUSTRACE");
        }
        if (page) ui::Show(page->TimeLeftCounter, true);
        ui::Show(CollectRewardButton, false);
        ui::Show(OkButton, false);
        // Tick calls Assign itself, so the flag keeps each pass from starting another loop.
        if (shown && !ticking) StartRoutine(Tick());
        return;
    }

    // Over.
    ui::Show(RaceButton, false);
    if (TopBar && !TopBarColors.empty()) TopBar->SetColor(TopBarColors[0]);
    Outcome outcome = Outcome::Lose;
    // Expired data has been replaced, so the player can just confirm; Ok then handles it without a
    // claim.
    if (record->IsMyDataExpired()) {
        ui::Show(OkButton, true);
        ui::Show(CollectRewardButton, false);
        ui::SetText(DescText, ui::LocalizedFormat("CHALLENGEREPLACED", Game::WildcardReplacementMinutes));
        outcome = Outcome::Error;
    } else if (FailedWithResult(*record)) {
        ui::Show(OkButton, true);
        ui::Show(CollectRewardButton, false);
        ui::SetText(DescText,
                    ui::LocalizedFormat("CHALLENGEPROBLEM_0SOFTCURRENCY",
                                        LHelp::SCVal(int64_t(Game::settings().ChallengeProblemRefundSoftCurrency))));
        outcome = Outcome::Error;
    } else if (record->Win()) {
        // A reward is collected with its own button. A win without one is confirmed with Ok, which
        // counts it as a win too.
        if (kind.HasReward) {
            ui::Show(CollectRewardButton, true);
            ui::Show(OkButton, false);
        } else {
            if (OkButtonBG) OkButtonBG->Sprite = OkButtonYellow;
            ui::Show(OkButton, true);
            ui::Show(CollectRewardButton, false);
        }
        outcome = Outcome::Win;
    } else {
        ui::Show(OkButton, true);
        ui::Show(CollectRewardButton, false);
    }
    // Runs on each visible refresh, so PlayOutcome has to cope with an outcome that is already
    // playing.
    if (shown) PlayOutcome(outcome, *record);
    // Stops a running Tick at its next check, since a finished challenge has no time left to
    // count.
    ticking = false;
}

// Sends the animator to the outcome's animation. An animator still looping another outcome, from a
// challenge shown before, is restarted first; one already in the right loop keeps running.
void ChallengeHeaderItem::PlayOutcome(Outcome outcome, ChallengeData& record) {
    if (!animator) return;
    const char* trigger = outcome == Outcome::Win ? "ShowWin" : outcome == Outcome::Error ? "ShowError" : "ShowLose";
    const char* own = outcome == Outcome::Win ? "WinLoop" : outcome == Outcome::Error ? "ErrorLoop" : "LoseLoop";
    for (const char* loop : {"WinLoop", "LoseLoop", "ErrorLoop"}) {
        if (loop == std::string_view(own) || !animator->IsInState(loop)) continue;
        engine::Object& object = animator->GetObject();
        // Switching the object off and on and rebinding takes the animator out of the old loop.
        object.SetActive(false);
        object.SetActive(true);
        animator->Rebind();
        break;
    }
    // Set before the trigger, so that the animation it starts can already tell a result seen
    // before from a new one.
    animator->SetBool("HaveSeen", record.SawResult);
    animator->SetTrigger(trigger);
    // Overrides the icon that Assign showed for the kind, because this outcome gives no chest.
    if (outcome == Outcome::Error) ui::Show(RewardIcon, false);
}

void ChallengeHeaderItem::OnDeactivate() {
    // Lets the loop end and allows the next visible Assign to start a new one.
    ticking = false;
    ui::MPBehaviour<ChallengeConfig>::OnDeactivate();
}

// Refreshes the page and the header once a second until the challenge ends, the item is
// deactivated or it is destroyed.
engine::Routine ChallengeHeaderItem::Tick() {
    if (ticking) co_return;
    engine::Ref<ChallengeHeaderItem> self(this);
    ticking = true;
    while (self && ticking) {
        ui::Singleton<ChallengePageUI>::DoIfNotNull([](ChallengePageUI& page) { page.ReAssign(); });
        // Reassigning the page can hide or destroy this item, so both conditions are tested again
        // before it is used.
        if (!self || !ticking) break;
        if (const std::shared_ptr<ChallengeConfig> kind = AssignedTo()) Assign(kind);
        co_await engine::Seconds(1.0f);
    }
    // Uses no member, so it may run even after the item is gone.
    NotifyProfile();
}

// ---- Buttons ----

void ChallengeHeaderItem::HaveSeenResult() {
    // Stored in the record rather than in the item, so it lasts when the header shows another
    // challenge; PlayOutcome passes it on as HaveSeen.
    const std::shared_ptr<ChallengeData> record = InFocus();
    if (!record) return;
    record->SawResult = true;
    NotifyProfile();
}

void ChallengeHeaderItem::Celebrate() {
    if (particles) particles->ReStart(true);
    ui::sounds::Play("Victory");
}

void ChallengeHeaderItem::Commiserate() {
    ui::sounds::Play("Loss");
}

void ChallengeHeaderItem::Race() {
    ui::Singleton<ChallengePageUI>::DoIfNotNull([](ChallengePageUI& page) { page.Race(); });
}

void ChallengeHeaderItem::Ok() {
    const std::shared_ptr<ChallengeData> record = InFocus();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!record || !player) {
        ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
        NotifyProfile();
        return;
    }
    // The claim runs on the hub instead of on this item, with the record passed along, so it does
    // not depend on what is in focus later.
    if (!record->IsMyDataExpired()) {
        ChallengePageUI::StartOnHub(OkCo(record));
        return;
    }
    // Replaced: nothing to claim; the kind stays closed until the record's end.
    std::erase(player->CurrentChallenge, record);
    ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
    // The lock takes over the record's name and end time, because the record that held them has
    // just been removed.
    auto lock = std::make_shared<ChallengeTimeLock>();
    lock->type = record->Name;
    lock->endTime = record->EndTime;
    player->ChallengeTimeLocks.push_back(lock);
    NotifyProfile();
}

// Claims a challenge without a chest: a loss, a win without a reward or a failed one. Any verdict,
// true or false, removes the record; if the claim ends without one, the record stays and can be
// confirmed again.
engine::Routine ChallengeHeaderItem::OkCo(std::shared_ptr<ChallengeData> record) {
    // Noted before the first step, so the id is already listed while the claim is under way.
    CloudKit::ClaimedChallenges.push_back(record->ID);
    // The outcome the player acknowledged; the record may be judged anew while the claim waits.
    const bool failedWithResult = FailedWithResult(*record);
    const bool won = !failedWithResult && record->Win();
    SetClaiming(true);
    NotifyProfile();
    Claim claim = StartClaim(record);
    while (!claim.done) {
        const std::optional<bool> verdict = claim.Step();
        if (claim.done) break;
        // The claim may report a verdict on more than one step. Only the first finds the record,
        // so later ones just return to the offers again.
        if (verdict) {
            // The refund and the statistics go with the record, so that they count exactly once.
            if (RemoveRecords(record->ID)) {
                if (failedWithResult)
                    CountRefund();
                else if (Game::lowImportantData)
                    (won ? Game::lowImportantData->TotalChallengesWon : Game::lowImportantData->TotalChallengesLost) +=
                        1;
                // Saved once for whichever counter was raised above, the error count of
                // CountRefund included.
                SaveStatistics();
            }
            ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
            NotifyProfile();
        }
        co_await engine::NextFrame();
    }
    // Reached with or without a verdict, so the page is not left in its claiming state.
    SetClaiming(false);
    NotifyProfile();
}

void ChallengeHeaderItem::CollectReward() {
    const std::shared_ptr<ChallengeData> record = InFocus();
    if (!record) {
        ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
        NotifyProfile();
        return;
    }
    ChallengePageUI::StartOnHub(CollectRewardCo(record));
}

// Claims a won challenge and opens its chest. A positive verdict removes, counts and pays; a
// negative one removes the record without a chest or a statistic.
engine::Routine ChallengeHeaderItem::CollectRewardCo(std::shared_ptr<ChallengeData> record) {
    // The chest is the claimed record's kind's, whatever the header shows by the time the verdict comes.
    const std::shared_ptr<ChallengeConfig> kind = ChallengeConfig::Get(record->Name);
    CloudKit::ClaimedChallenges.push_back(record->ID);
    SetClaiming(true);
    NotifyProfile();
    Claim claim = StartClaim(record);
    while (!claim.done) {
        const std::optional<bool> verdict = claim.Step();
        if (claim.done) break;
        if (verdict && !*verdict) {
            RemoveRecords(record->ID);
            ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
            NotifyProfile();
        } else if (verdict) {
            // Another popup may be open when the verdict comes; the chest waits for it to close.
            // The claim is not stepped and the record is not removed during that time.
            while (PopupSystem::ShowingPopup())
                co_await engine::NextFrame();
            // Counted and paid with the record's removal: a second claim of the same record finds it gone.
            const bool held = RemoveRecords(record->ID);
            ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
            if (held) {
                if (Game::lowImportantData) Game::lowImportantData->TotalChallengesWon += 1;
                SaveStatistics();
            }
            // Needs both the record removed by this very call and a known kind. The league decides
            // the chest's contents level, with League1 standing in when there is no player.
            if (held && kind) {
                PopupRevealCard::OpenAndReveal(kind->Reward, Game::gamePlayer ? Game::gamePlayer->League()
                                                                              : schema::MetaGame::League1);
            } else if (!kind) {
                engine::Log::Warning(LogCategory, "The won challenge's kind {} is no longer offered; no chest",
                                     record->Name);
            }
            NotifyProfile();
        }
        co_await engine::NextFrame();
    }
    // Clears the claiming state even if no verdict came; the record is then still in the list.
    SetClaiming(false);
    NotifyProfile();
}

// The assignment is dropped and both static view fields are set before the page is reassigned,
// because the page would otherwise redraw from the old focus.
void ChallengeHeaderItem::Back() {
    CleanAssignment();
    ChallengePageUI::CurrentViewID = 0;
    ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
    ui::Singleton<ChallengePageUI>::DoIfNotNull([](ChallengePageUI& page) { page.ReAssign(); });
}

void ChallengeHeaderItem::OnRewardDetail() {
    // The preview follows the assigned kind, not the record in focus, and nothing opens once Back
    // has cleared the assignment.
    const std::shared_ptr<ChallengeConfig> kind = AssignedTo();
    if (!kind) return;
    PopupChestDetail::ShowPreview(kind->Reward);
}
