/*
 * Plays a seeded profile through simulated days and records when it reaches its milestones. Run
 * saves the global state in a BorrowedHub, installs copies of the table and ladder, and lets a
 * SimulatedPlayer work on the globals until the guard puts the old state back. Each day is split
 * into sittings, and each sitting alternates Garage, which opens chests and spends, with Race,
 * which moves the clock and settles the result through CollectRace. As the state is global, runs
 * must not overlap with each other or with other users of the hub.
 */
#include "profile/BalanceSimulation.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/WallClock.h"
#include "engine/math/Random.h"
#include "model/Card.h"
#include "model/Chest.h"
#include "model/LeagueProgress.h"
#include "model/MetaGame.h"
#include "model/PartInstance.h"
#include "model/RaceCollection.h"
#include "model/SeasonData.h"
#include "profile/GamePlayer.h"
#include "profile/ProfileCardOwner.h"
#include "ui/LHelp.h"

#include <algorithm>
#include <cmath>

using schema::MetaGame;

namespace {

/// The simulated days start on a Monday in spring, at midnight.
constexpr int FirstDayYear = 2026;
constexpr int FirstDayMonth = 3;
constexpr int FirstDayDay = 2;
/// The player's sittings spread from 8:00 to 21:30.
constexpr double FirstSittingHour = 8.0;
constexpr double LastSittingHour = 21.5;
/// One league race from car selection back to the main screen.
constexpr double RaceSeconds = 180.0;
/// Share of a race's coins that the player picks up.
constexpr double CoinPickupShare = 0.75;
constexpr double SecondsPerDay = 86400.0;
constexpr double SecondsPerMinute = 60.0;
constexpr int32_t DaysWithoutNewLeagueIsADeadEnd = 30;
constexpr int64_t PreparingActions = 1;
/// Seasons are numbered year x 100 + week; the first simulated day lies in week 10.
constexpr uint32_t FirstSeason = 202610;

/// Holds the hub's state while the simulation borrows it.
class BorrowedHub {
public:
    BorrowedHub()
        : table(Game::metaGame), ladder(Game::leagueProgress), profile(Game::gamePlayer),
          gameData(GamePlayer::gameData), clock(&engine::WallClock::Current()), random(engine::Random::GetState()),
          gameClock(LHelp::GameClock) {}
    // Runs on an exception as well, so a failed run also gives the hub back.
    ~BorrowedHub() {
        Game::metaGame = table;
        Game::leagueProgress = ladder;
        Game::gamePlayer = profile;
        GamePlayer::gameData = gameData;
        engine::WallClock::SetCurrent(clock);
        engine::Random::SetState(random);
        LHelp::GameClock = gameClock;
    }

private:
    std::shared_ptr<MetaGame> table;
    std::shared_ptr<const LeagueProgress> ladder;
    std::shared_ptr<GamePlayer> profile;
    ProfileGameData gameData;
    // Not owned: the clock that was current before the run must outlive it.
    const engine::WallClock* clock;
    engine::RandomState::State random;
    std::function<engine::Date()> gameClock;
};

class SimulatedPlayer {
public:
    // The clock and the random seed are installed before CreateNew, so any time or chance it reads
    // belongs to the simulation. The global clock then points at this object's own member, so the
    // object must stay where it is while it runs.
    SimulatedPlayer(const MetaGame& table, const BalanceSimulation::Player& habits)
        : table(table), habits(habits), outcomes(habits.Seed),
          start(engine::Date(FirstDayYear, FirstDayMonth, FirstDayDay).Ticks()), clock(start) {
        engine::WallClock::SetCurrent(&clock);
        LHelp::GameClock = [] { return GamePlayer::Now(true); };
        engine::Random::Seed(habits.Seed);
        player = GamePlayer::CreateNew();
        Game::gamePlayer = player;
        owner = std::make_unique<ProfileCardOwner>(player);
    }

    // Reaching the last league ends the run only after that day's sittings are done, because the
    // condition is tested once a day. A dead end is recorded but does not stop the run.
    BalanceSimulation::Milestones Play() {
        // The minimums start at the opening balances; left at their default of 0 they would hide
        // any lowest balance above zero.
        result.LowestCoins = player->SoftCurrency;
        result.LowestGems = player->HardCurrency;
        // The tutorial's race waits on the first main screen.
        clock.SetUtcNowTicks(SittingTime(0, 0));
        CollectRace();
        for (int32_t day = 0; day < habits.Days && result.RacesToLastLeague < 0; ++day) {
            const int32_t racesBefore = result.Races;
            for (int32_t sitting = 0; sitting < habits.SittingsPerDay; ++sitting) {
                // Races move the clock on, so a long sitting may run past the next one's planned
                // time; the maximum keeps time from going backwards. With the default habits five
                // races take 15 minutes and sittings lie 4.5 hours apart.
                clock.SetUtcNowTicks(std::max(clock.UtcNowTicks(), SittingTime(day, sitting)));
                // Announced first, because ClaimSeason compares the active season with the remote
                // one.
                AnnounceSeason(day);
                ClaimSeason();
                PlaySitting(RacesInSitting(sitting));
            }
            // Needs a whole day without a race; one sitting without a usable car is not enough.
            if (result.Races == racesBefore) result.DeadEnd = true;
            // With the last new league on day 5, day 36 is the first to count, as 31 exceeds 30.
            if (day - lastNewLeagueDay > DaysWithoutNewLeagueIsADeadEnd) result.DeadEnd = true;
        }
        result.CarsOwned = int32_t(player->OwnedCards.size());
        result.HighestLeague = int32_t(player->HighestLeague()) + 1;
        return result;
    }

private:
    const MetaGame& table;
    BalanceSimulation::Player habits;
    // Wins are drawn from this state and not from the global generator, so random draws made by
    // chests or cards do not shift the sequence of outcomes.
    engine::RandomState outcomes;
    // Must stay declared before `clock`, which is initialised from it.
    int64_t start;
    engine::FixedWallClock clock;
    std::shared_ptr<GamePlayer> player;
    std::unique_ptr<ProfileCardOwner> owner;
    BalanceSimulation::Milestones result;
    float wear = 0; ///< Durability points owed by the races so far, not yet a whole point.
    int32_t lastNewLeagueDay = 0;
    // -1 matches no season, so season 0 is announced on the first day.
    int32_t announcedSeason = -1;
    MetaGame::League highestSeen = MetaGame::League1;

    // Four sittings lie 13.5 / 3 = 4.5 hours apart: 8:00, 12:30, 17:00 and 21:30. A single sitting
    // takes place at 8:00, and the test avoids dividing by zero.
    int64_t SittingTime(int32_t dayIndex, int32_t sitting) const {
        const double spread =
            habits.SittingsPerDay > 1 ? (LastSittingHour - FirstSittingHour) / double(habits.SittingsPerDay - 1) : 0.0;
        const double seconds = double(dayIndex) * SecondsPerDay + (FirstSittingHour + spread * sitting) * 3600.0;
        return engine::Date(start).AddSeconds(seconds).Ticks();
    }

    // The first sittings take the remainder: 22 races in 4 sittings become 6, 6, 5 and 5. Play
    // calls this only inside its loop over the sittings, so the divisor is at least 1 here.
    int32_t RacesInSitting(int32_t sitting) const {
        const int32_t even = habits.RacesPerDay / habits.SittingsPerDay;
        return even + (sitting < habits.RacesPerDay % habits.SittingsPerDay ? 1 : 0);
    }

    /// The server's answer to the season request of the main screen.
    void AnnounceSeason(int32_t dayIndex) {
        if (habits.SeasonDays <= 0) return;
        // With seasons of 7 days, days 0 to 6 are season 0 and day 7 begins season 1, which ends
        // 14 days after the start.
        const int32_t season = dayIndex / habits.SeasonDays;
        if (season == announcedSeason) return;
        announcedSeason = season;
        const engine::Date end = engine::Date(start).AddDays(double((season + 1) * habits.SeasonDays));
        SeasonData::TakeSeasonInfo(FirstSeason + uint32_t(season), std::to_string(LHelp::ToTimestamp(end)));
    }

    /// An ended season that reached a band shows its chest, which the player opens at once.
    void ClaimSeason() {
        const std::shared_ptr<SeasonData>& active = player->ActiveSeason;
        // Nothing has ended while the active season is still the remote one.
        if (!active || !player->RemoteSeason || active->ID == player->RemoteSeason->ID) return;
        if (!SeasonData::GetCurrentSeasonLeague()) return;
        auto chest = std::make_shared<Chest>();
        chest->type = MetaGame::Season;
        chest->owned = true;
        chest->league = active->MaxLeague;
        // Read before the claim, so the recorded amount does not depend on what claiming changes.
        const int64_t coins = SeasonData::GetSeasonLeagueCoins();
        SeasonData::Claim claim = SeasonData::ClaimSeasonChest(*chest);
        if (!claim.Claimed) return;
        result.SeasonsClaimed += 1;
        result.SeasonCoins += coins;
        Reveal(*chest, claim.Cards, claim.Parts);
    }

    void PlaySitting(int32_t races) {
        // Chests may have become ready since the last sitting, so the garage comes before the
        // first race as well as after each one.
        Garage();
        for (int32_t race = 0; race < races; ++race) {
            if (!Race()) break;
            Garage();
        }
    }

    /// What a player does on the main screen between races: chests, cars, upgrades.
    void Garage() {
        // The order matters. Opening ready chests first frees slots, so no gems go on a chest that
        // is already due; a chest opened for gems lets StartUnlocking begin the next; new cars are
        // prepared before coins are spent; and Check sees the balances after the spending.
        OpenReadyChests();
        SpeedUpWhenFull();
        StartUnlocking();
        PrepareCars();
        Upgrade();
        Check();
    }

    void OpenReadyChests() {
        // Opening changes the lists, so the search starts afresh after each chest. The loop ends
        // only when none is ready, which relies on Open leaving its chest no longer ready. Ready
        // free chests go before slot chests.
        while (true) {
            std::shared_ptr<Chest> ready;
            for (const std::shared_ptr<Chest>& chest : player->FreeChests)
                if (LHelp::GetTimeLeft(chest->openingSince, table.GetChest(chest->type).RefreshTime) <= 0)
                    ready = chest;
            for (const std::shared_ptr<Chest>& chest : player->NormalChests)
                if (!ready && chest->opened &&
                    LHelp::GetTimeLeft(chest->openingSince, table.GetChest(chest->type).OpenTime) <= 0)
                    ready = chest;
            if (!ready) return;
            Reveal(*ready, ready->Open(), ready->OpenParts(1));
        }
    }

    /// The reveal: every item shown is the player's.
    void Reveal(const Chest& chest, const std::vector<std::shared_ptr<Card>>& items,
                const std::vector<std::shared_ptr<PartInstance>>& parts) {
        result.ChestsOpened += 1;
        const bool choice = Chest::IsChoiceChest(chest.type);
        bool keep = true;
        for (const std::shared_ptr<Card>& item : items) {
            if (item->SC > 0) {
                player->SoftCurrency += item->SC;
                // The amount leaves the pending total as it enters the balance, so it is not
                // counted twice.
                player->OpeningSC -= item->SC;
            } else if (item->HC > 0) {
                player->HardCurrency += item->HC;
                player->OpeningHC -= item->HC;
            } else {
                // Of each pair of a choice chest the player keeps the first card.
                if (!choice || keep) player->AddCard(*item);
                // The rejected card of a pair must leave the opening cards too, so this is done
                // for both.
                player->RemoveOpeningCard(*item);
                // Flips on cards only, so coins or gems in between do not shift the pairs: cards
                // A, B, C and D leave A and C.
                keep = !keep;
            }
        }
        for (const std::shared_ptr<PartInstance>& part : parts) {
            player->Parts.push_back(part);
            std::erase(player->OpeningParts, part);
        }
        player->AddActionCounter(1);
    }

    /// With every slot taken the chest bar would fill for nothing: the player pays gems for the unlocking chest.
    void SpeedUpWhenFull() {
        if (player->NormalChests.size() < size_t(GamePlayer::ChestCount)) return;
        const auto unlocking = std::find_if(player->NormalChests.begin(), player->NormalChests.end(),
                                            [](const auto& chest) { return chest->opened && !chest->IsQueued(); });
        if (unlocking == player->NormalChests.end()) return;
        // Held here: the opening takes the chest out of the row.
        const std::shared_ptr<Chest> chest = *unlocking;
        const double left = LHelp::GetTimeLeft(chest->openingSince, table.GetChest(chest->type).OpenTime);
        // Rounded up, and at least one gem: at one gem a minute, 601 seconds cost 11.
        const int64_t price =
            std::max<int64_t>(1, int64_t(std::ceil(left * table._Cards->SpeecUpHCPerMin / SecondsPerMinute)));
        // A chest with no time left needs no gems, and one the player cannot afford simply goes on
        // unlocking.
        if (left <= 0 || price > player->HardCurrency) return;
        player->HardCurrency -= price;
        result.GemsSpent += price;
        Reveal(*chest, chest->Open(), chest->OpenParts(1));
        player->ReQueuePacks();
    }

    void StartUnlocking() {
        const auto unlocking = std::find_if(player->NormalChests.begin(), player->NormalChests.end(),
                                            [](const auto& chest) { return chest->opened; });
        if (unlocking == player->NormalChests.end()) {
            for (const std::shared_ptr<Chest>& chest : player->NormalChests) {
                if (!chest->IsTimedChest()) continue;
                chest->opened = true;
                chest->openingSince = GamePlayer::Now(false).ToBinary();
                player->EverOpenedChest = true;
                break;
            }
        }
        // One more waits behind it.
        const bool queued = std::any_of(player->NormalChests.begin(), player->NormalChests.end(),
                                        [](const auto& chest) { return chest->IsQueued(); });
        if (queued) return;
        for (const std::shared_ptr<Chest>& chest : player->NormalChests) {
            // A chest started just above already has `opened` set, so it is passed over and the
            // next timed one is queued.
            if (chest->opened || !chest->IsTimedChest()) continue;
            chest->Queue();
            break;
        }
    }

    void PrepareCars() {
        // A copy, because the loop erases from InCollectionCards; `card` refers into the copy and
        // so stays valid after the erase.
        const std::vector<std::shared_ptr<Card>> collecting = player->InCollectionCards;
        for (const std::shared_ptr<Card>& card : collecting) {
            if (!card->IsPreparable(table)) continue;
            card->count -= table._Cards->GetCardSafe(card->type).UnlockCount;
            std::erase(player->InCollectionCards, card);
            player->OwnedCards.push_back(card);
            player->SortOwnedCards();
            owner->EconomyChanged(PreparingActions);
            // The test for a negative value records only the first time, and both figures are
            // taken at the same moment.
            if (player->OwnedCards.size() >= 2 && result.ChestsToSecondCar < 0) {
                result.ChestsToSecondCar = result.ChestsOpened;
                result.RacesToSecondCar = result.Races;
            }
        }
    }

    /// The car the player races first: the strongest.
    std::vector<std::shared_ptr<Card>> ByStrength() const {
        // Sorts a copy, so the profile's own order stays as it is; cards of equal power keep their
        // order from OwnedCards.
        std::vector<std::shared_ptr<Card>> cards = player->OwnedCards;
        std::stable_sort(cards.begin(), cards.end(), [this](const auto& a, const auto& b) {
            return Card::GetPower(a->GetCardRarity(table), a->level) >
                   Card::GetPower(b->GetCardRarity(table), b->level);
        });
        return cards;
    }

    void Upgrade() {
        bool upgraded = true;
        while (upgraded) {
            upgraded = false;
            for (const std::shared_ptr<Card>& card : ByStrength()) {
                if (card->Upgrade(true, table, *owner) != Card::SUCCESS) continue;
                if (result.RacesToFirstUpgrade < 0) result.RacesToFirstUpgrade = result.Races;
                upgraded = true;
                // The new level may change the ranking, so the list is built again and the
                // strongest car gets the first chance at the remaining coins. The loop ends after
                // a pass in which no card could be upgraded.
                break;
            }
        }
    }

    /// One league race; false when no car can race.
    bool Race() {
        const engine::Date now = GamePlayer::Now(true);
        std::shared_ptr<Card> car;
        for (const std::shared_ptr<Card>& card : ByStrength()) {
            if (card->CheckDurability(table, now) && card->durability > 0) {
                car = card;
                break;
            }
        }
        if (!car) return false;
        // Taken before the result, so the stake and the coins are those of the league the race was
        // started in.
        const MetaGame::League league = player->League();
        car->lastUse = now.ToBinary();
        player->RaceCollection = std::make_shared<RaceCollection>();
        player->RaceCollection->Trophies = int32_t(table._Progress->GetTrophyLoss(league));
        // The race starts out as lost; CollectRace later hands out what the collection holds after
        // RaceWon or RaceLost.
        player->RaceCollection->state = RaceCollection::Lost;
        player->AddActionCounter(10);
        // Hard hits cost the car its durability, a point each.
        wear += habits.DurabilityPerRace;
        // At 0.5 a race, the first race costs nothing and the second one point. The minimum keeps
        // durability from going below zero; whole points beyond what the car has left are dropped,
        // and only the fraction carries over.
        const int32_t points = std::min(int32_t(wear), car->durability);
        wear -= float(int32_t(wear));
        if (points > 0) {
            if (car->CheckDurability(table, now)) car->fixingSince = GamePlayer::Now(false).ToBinary();
            car->durability -= points;
        }
        player->RaceCollection->SC = RaceCoins(league);

        // Time moves on before the result is settled, so whatever is stamped there carries the
        // time of the race's end.
        clock.AdvanceSeconds(RaceSeconds);
        if (outcomes.Value() < habits.WinRatio)
            player->RaceWon(habits.AgainstComputer, 0);
        else
            player->RaceLost(0);
        result.Races += 1;
        CollectRace();
        return true;
    }

    // Uses the middle of the league's length range: 1000 to 3000 metres at 20 collectibles per
    // kilometre give 2 x 20 x 0.75 = 30 coins.
    int32_t RaceCoins(MetaGame::League league) const {
        const double metres =
            0.5 * double(table._Progress->GetMinRaceLength(league) + table._Progress->GetMaxRaceLength(league));
        return int32_t(
            std::nearbyint(metres / 1000.0 * double(table._Progress->GetCollectiblesPerKM(league)) * CoinPickupShare));
    }

    /// The league widget takes the race's rewards and moves the ladder on.
    void CollectRace() {
        const std::shared_ptr<RaceCollection> race = player->RaceCollection;
        // Without a finished race there is nothing to collect, so the call Play makes before the
        // first day may do nothing.
        if (!race || race->state == RaceCollection::Future) return;
        // Read before AddTrophies, which can change the league. The chest bar is therefore
        // measured by the league the race was run in, even when the player has just left it.
        const MetaGame::League before = player->League();
        player->SoftCurrency += race->SC;
        player->HardCurrency += race->HC;
        player->AddSpintokens(race->Spintokens);
        player->AddTrophies(race->Trophies);
        const int64_t winsPerChest = table._Progress->GetWinsPerChest(before);
        // Capped, so wins beyond a full bar are not saved up: at 4 wins per chest a bar of 4 stays
        // at 4.
        if (race->state == RaceCollection::Won)
            player->ChestBars = int32_t(std::min<int64_t>(player->ChestBars + 1, winsPerChest));
        player->RaceCollection = std::make_shared<RaceCollection>();
        player->RaceCollection->Reset();
        const MetaGame::League after = player->League();
        if (after != before) {
            player->SetRace(0);
            player->NextRace(false);
            player->SpeedChestsInLeauge = 0;
        } else {
            player->NextRace(true);
        }
        if (player->ChestBars >= winsPerChest) player->AddRandomChest();
        Reached(after);
    }

    void Reached(MetaGame::League league) {
        // Integer division gives whole days since the starting midnight.
        const int32_t today = int32_t((clock.UtcNowTicks() - start) / engine::Date::TicksPerDay);
        // Falling back and climbing again is no progress: only a league above every earlier one
        // restarts the dead-end count.
        if (league > highestSeen) {
            highestSeen = league;
            lastNewLeagueDay = today;
        }
        // Tests for at least this league, so a jump past it still counts.
        if (league >= MetaGame::League3 && result.RacesToLeague3 < 0) result.RacesToLeague3 = result.Races;
        if (league >= MetaGame::League19 && result.RacesToLastLeague < 0) {
            result.RacesToLastLeague = result.Races;
            // Keeps the part of the day: noon on day 40 gives 40.5.
            result.DaysToLastLeague = double(clock.UtcNowTicks() - start) / double(engine::Date::TicksPerDay);
        }
    }

    void Check() {
        result.LowestCoins = std::min(result.LowestCoins, player->SoftCurrency);
        result.LowestGems = std::min(result.LowestGems, player->HardCurrency);
    }
};

} // namespace

BalanceSimulation::Milestones BalanceSimulation::Run(const MetaGame& table, const LeagueProgress& ladder,
                                                     const Player& player) {
    // Declared first, so it saves the globals before they are replaced and restores them after the
    // simulated player is gone.
    BorrowedHub borrowed;
    // The globals need shared ownership, and the copy keeps the caller's table out of the
    // simulation. The player below refers to this same object, so both see one table.
    auto sharedTable = std::make_shared<MetaGame>(table);
    Game::metaGame = sharedTable;
    Game::leagueProgress = std::make_shared<LeagueProgress>(ladder);
    // Set along with the table and ladder before SimulatedPlayer is built, because its constructor
    // already creates a profile.
    GamePlayer::gameData = ProfileGameData::From(*sharedTable, &ladder);
    SimulatedPlayer simulated(*sharedTable, player);
    return simulated.Play();
}
