/*
 * Carries out the test actions of the debug popup by writing straight into the live player profile
 * and then telling its listeners. Most handlers share one shape: hide the popups, fetch
 * Game::gamePlayer, stop if there is none, change fields, notify. The faked win and loss both fill
 * the player's pending race result first and only then report the outcome to the player. Other
 * actions work through the league ladder, the cloud requests, the adverts or the loading modes.
 */
#include "meta/debug/PopupDebugRace.h"

#include "core/Game.h"
#include "core/LoadingUI.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "meta/BBConfig.h"
#include "model/BBState.h"
#include "model/Chest.h"
#include "model/LeagueProgress.h"
#include "model/RaceCollection.h"
#include "model/SeasonData.h"
#include "net/AdsManager.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "race/replay/CarRecordSave.h"
#include "raceui/league/LeagueWidgetUI.h"
#include "ui/LHelp.h"
#include "ui/MappedResourceMap.h"
#include "ui/PopupSystem.h"

#include <fmt/format.h>

COMPONENT(PopupDebugRace, BASE(ui::MPBehaviour<>), FIELDS(popup),
          HANDLERS(OnPlay, OnWin, OnLose, OnResetSpecialDeals, OnGiveChest, TestReplays, RaceDown, GetAllPlates,
                   RemoveSkins, RemovePlates, SeasonLeagueDebug, TestInterstitialAd, TestT2Countries, ResetParts,
                   Deadline, OnOpponentNoCollider, TestBBPopups));

using schema::MetaGame;

namespace {

constexpr const char* LogCategory = "debug";

/// Coins (and gems) a faked race pays: 5 to 9.
int32_t FakedAmount() {
    return engine::Random::Range(5, 10);
}

// Reuses a pending result when there is one, so fields that the caller doesn't set keep their
// earlier values; a new one is stored in the player before it is returned.
std::shared_ptr<RaceCollection> PendingResult(GamePlayer& player) {
    if (!player.RaceCollection) player.RaceCollection = std::make_shared<::RaceCollection>();
    return player.RaceCollection;
}

void HideAll() {
    PopupSystem::HideAllPopupsEverywhere();
}

} // namespace

void PopupDebugRace::OnPlay() {
    // Without a league widget no race starts, but the popups are still hidden.
    ui::Singleton<LeagueWidgetUI>::DoIfNotNull([](LeagueWidgetUI& widget) { widget.StartRace(); });
    HideAll();
}

void PopupDebugRace::OnWin() {
    HideAll();
    GamePlayer* player = Game::gamePlayer.get();
    if (!player) return;
    const std::shared_ptr<RaceCollection> result = PendingResult(*player);
    // Coins count as doubled only while the end of the doubling effect still lies ahead.
    result->Doubled = LHelp::GetTimeLeft(player->GetSpecialEffectEnd(SpecialEffect::DOUBLING)) > 0;
    result->SC = FakedAmount();
    const std::optional<engine::Date> drops = engine::Date::FromBinary(player->NextHCDrops);
    // A stored date that can't be read counts as due, so the gems are then paid at once.
    if (!drops || GamePlayer::Now(true) > *drops) {
        result->HC = FakedAmount();
        result->HCDrops = true;
    }
    result->Spintokens = 1;
    // Comes last, so that the pending result is already filled when the player is told of the win.
    player->RaceWon(false, 0);
}

void PopupDebugRace::OnLose() {
    HideAll();
    GamePlayer* player = Game::gamePlayer.get();
    if (!player) return;
    const std::shared_ptr<RaceCollection> result = PendingResult(*player);
    // The draw gives 0 to 99, so 50 to 99 pays nothing. That branch also zeroes Rings, while the
    // paying branch leaves Rings alone.
    if (engine::Random::Range(0, 100) > 49) {
        result->Rings = 0;
        result->SC = 0;
    } else {
        result->SC = FakedAmount();
    }
    const MetaGame::Progress* progress = Game::metaGame ? Game::metaGame->_Progress.get() : nullptr;
    // Without a balance table the loss costs no trophies.
    result->Trophies = progress ? int32_t(progress->GetTrophyLoss(player->League())) : 0;
    result->state = RaceCollection::Lost;
    player->RaceLost(0);
    player->NotifyChanged();
}

void PopupDebugRace::OnResetSpecialDeals() {
    HideAll();
    GamePlayer* player = Game::gamePlayer.get();
    if (!player) return;
    player->BoughtSpecialDeals.clear();
    player->AdSpecialDeals.clear();
    player->ForcedAdSpecialDeals.clear();
    player->LuckySRs.clear();
    player->CurrentSpecialOffers.clear();
    player->CollectedMilestones.clear();
    player->LuckySRSpins = 0;
    player->CurrentSpeciealOfferTime = 0;
    player->NeedToSeeLeagueAnimation = MetaGame::League1;
    player->NotifyChanged();
    // The auction votes live outside the player profile, so they are cleared and saved separately
    // from the notice above.
    if (LowImportantData* statistics = Game::lowImportantData.get()) {
        statistics->AuctionVotes.clear();
        statistics->Save();
    }
}

void PopupDebugRace::OnGiveChest() {
    HideAll();
    GamePlayer* player = Game::gamePlayer.get();
    if (!player || player->NormalChests.size() >= size_t(GamePlayer::ChestCount)) return;
    engine::World* world = engine::World::TryCurrent();
    // Having no current world counts as Shift not being held, which gives the silver chest.
    if (world && engine::Input::Of(*world).KeyHeld(engine::Key::LeftShift)) {
        player->AddRandomChest();
    } else {
        auto chest = std::make_shared<Chest>();
        chest->owned = true;
        chest->opened = false;
        chest->type = MetaGame::Silver;
        chest->league = player->League();
        // Taken before the chest is added, so slots count from zero: with two chests in the list
        // the new one gets slot 2.
        chest->slot = int32_t(player->NormalChests.size());
        player->NormalChests.push_back(chest);
    }
    player->SortChests();
    player->NotifyChanged();
}

// Missing league entries are skipped and their races aren't counted; with no ladder at all the
// report is just the total line with 0.
std::string PopupDebugRace::ReplayReport() {
    std::string report;
    int races = 0;
    const LeagueProgress* ladder = Game::leagueProgress.get();
    if (ladder)
        for (const std::shared_ptr<LeagueProgressSet>& league : ladder->Leagues) {
            if (!league) continue;
            for (int race = 0; race < int(league->Races.size()); ++race) {
                const size_t count = CarRecordSave::LoadAllLocal(int32_t(league->League), race).size();
                report += fmt::format("\nTesting {} race {} ({}) replays: {}", int(league->League), race,
                                      ladder->GetRaceID(league->League, race), count);
                ++races;
            }
        }
    return report + fmt::format("\nTotal Races in League progression: {}", races);
}

void PopupDebugRace::TestReplays() {
    CloudKit::RequestAllRaces();
    // Built right after the request, so it counts whatever replays are stored locally by then.
    engine::Log::Info(LogCategory, "{}", ReplayReport());
}

void PopupDebugRace::RaceDown() {
    GamePlayer* player = Game::gamePlayer.get();
    if (player) {
        int32_t race = player->Race() - 1;
        // Race 0 becomes -1 and wraps to the last race of the player's league: with five races
        // that is 4. An empty league, an unknown league or a missing ladder gives 0.
        if (race < 0) {
            race = 0;
            if (const LeagueProgress* ladder = Game::leagueProgress.get())
                for (const std::shared_ptr<LeagueProgressSet>& league : ladder->Leagues)
                    if (league && league->League == player->League()) {
                        race = std::max(0, int32_t(league->Races.size()) - 1);
                        break;
                    }
        }
        player->SetRace(race);
        engine::Log::Info(LogCategory, "Race {}", race);
        // Follows SetRace, so the request is made with the new race already in place.
        if (CloudKit::Instance()) CloudKit::RequestNextRaces();
        player->NotifyChanged();
    }
    HideAll();
}

void PopupDebugRace::GetAllPlates() {
    if (GamePlayer* player = Game::gamePlayer.get()) {
        for (const std::string& plate : ui::MappedResourceMap::GetInstances("NamePlate"))
            player->AddPlateToUnlock(plate);
        player->NotifyChanged();
    }
    HideAll();
}

void PopupDebugRace::RemoveSkins() {
    HideAll();
    GamePlayer* player = Game::gamePlayer.get();
    if (!player) return;
    player->SkinAssignments.clear();
    player->Skins.clear();
    player->Emojis.clear();
    player->Smokes.clear();
    player->UnlockedPlates.clear();
    // Runs after everything is cleared and before the notice, so listeners see the profile as the
    // check leaves it.
    player->ConsistencyCheck();
    player->NotifyChanged();
}

void PopupDebugRace::RemovePlates() {
    if (GamePlayer* player = Game::gamePlayer.get()) {
        player->UnlockedPlates.clear();
        player->ConsistencyCheck();
        player->NotifyChanged();
    }
    HideAll();
}

void PopupDebugRace::SeasonLeagueDebug() {
    HideAll();
    GamePlayer* player = Game::gamePlayer.get();
    if (!player) return;
    player->ClaimedSeasons.clear();
    if (!player->ActiveSeason) player->ActiveSeason = std::make_shared<SeasonData>();
    // A server season 7 makes the active one 6. With no server season, or one whose ID is 0, the
    // active season keeps its ID.
    if (player->RemoteSeason && player->RemoteSeason->ID != 0) player->ActiveSeason->ID = player->RemoteSeason->ID - 1;
    player->ActiveSeason->EndTime = GamePlayer::Now(true).AddSeconds(60).ToBinary();
    player->NotifyChanged();
}

void PopupDebugRace::TestInterstitialAd() {
    // Does nothing when there is no adverts manager; unlike most actions here it leaves the popups
    // open and sends no notice.
    ui::Singleton<AdsManager>::DoIfNotNull(
        [](AdsManager& ads) { ads.ShowInterstitial(AdsManager::InterstitialType::LeagueRaceEnd); });
}

void PopupDebugRace::TestT2Countries() {
    GamePlayer* player = Game::gamePlayer.get();
    if (player && !Game::T2Countries.empty()) {
        // The deal settings are chosen by CurrencyISO, so slots drawn under the former currency
        // are dropped together with the change; AdSpecialDealData::UpdateAll adds new ones.
        player->AdSpecialDeals.clear();
        player->CurrencyISO = Game::T2Countries.front();
        player->NotifyChanged();
    }
    HideAll();
}

void PopupDebugRace::ResetParts() {
    if (GamePlayer* player = Game::gamePlayer.get()) {
        player->Parts.clear();
        player->NotifyChanged();
    }
    HideAll();
}

void PopupDebugRace::Deadline() {
    if (Game::gamePlayer) Game::gamePlayer->Deadlines.clear();
    // Both modes are set before the load begins, so the scene finds them in place. A missing
    // player only skips the clearing of runs.
    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    LoadingUI::SubMode = LoadingUI::GameSubmode::DEADLINE;
    LoadingUI::LoadLevel(DeadlineScene, MetaGame::Zone1);
}

engine::Routine PopupDebugRace::ShowEveryNotice() {
    std::vector<engine::Routine> notices;
    // Gathers one routine for each text in table order, then hands the whole list over to be run
    // as a sequence.
    for (const ui::StringPair& text : BBConfig::Instance().Localizations)
        notices.push_back(BBState::ShowPopupCo(false, text.key, false));
    return LHelp::ForSequence(std::move(notices));
}

void PopupDebugRace::TestBBPopups() {
    StartRoutine(ShowEveryNotice());
}
