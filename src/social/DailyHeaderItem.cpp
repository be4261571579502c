/*
 * Draws the daily challenge, fetches its board, starts its race and pays its prize. `Assign` draws
 * the record and, while the challenge runs, starts `Tick`, which assigns it again each second.
 * `GetDailyChallenge` gathers board parts through `ReadPart`, orders them with `OrderBoard` and
 * stores them in the profile's first daily record; once a board arrives after the end, the next
 * `Assign` turns to the result. From there `CollectReward` or `Ok` ends the challenge by clearing
 * the profile's daily records. Requests and routines can outlast the header, so they hold it by
 * `Ref` and test it before use.
 */
#include "social/DailyHeaderItem.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "meta/TopBarUI.h"
#include "model/ChallengeConfig.h"
#include "net/GameMessage.h"
#include "net/MultiResponseMessage.h"
#include "net/wire/BinaryStream.h"
#include "profile/GamePlayer.h"
#include "race/replay/CarRecordSave.h"
#include "social/ChallengeItem.h"
#include "social/ChallengePageLinks.h"
#include "social/ChallengePageUI.h"
#include "ui/LHelp.h"
#include "ui/SinkEffect.h"
#include "ui/SpriteSet.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/UIAnimSettings.h"
#include "ui/UiSounds.h"
#include "ui/ViewRefs.h"
#include "ui/effects/UIParticles.h"

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cstdlib>

COMPONENT(DailyHeaderItem, BASE(ui::MPBehaviour<>),
          FIELDS(NameText, DescText, RewardIcon, RaceButton, OkButton, CollectRewardButton, ActionGroup,
                 ProcessingGroup, TopBar, TopBarColors, ZoneImage, OPTIONAL(animator), OPTIONAL(particles), BGImage,
                 BGSprite, BGSPriteCN),
          HANDLERS(Race, CollectReward, Ok, Back, HaveSeenResult));

// Static because the collecting routine may outlive the header that started it. Each way out of
// `CollectRewardCo` has to clear it, or later taps on collect would be ignored.
bool DailyHeaderItem::collecting = false;

namespace {

constexpr const char* LogCategory = "challenges";

const DailyChallengeConfig* Daily() {
    return Game::settings().DailyChallenge.get();
}

std::shared_ptr<DailyChallengeData> FirstRecord() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player || player->CurrentDailyChallenges.empty()) return nullptr;
    return player->CurrentDailyChallenges.front();
}

void Colour(const engine::Ref<engine::Image>& image, const std::vector<glm::vec4>& colours, size_t index) {
    if (image && index < colours.size()) image->SetColor(colours[index]);
}

void NotifyProfile() {
    if (Game::gamePlayer) ui::MPBehaviour<GamePlayer>::NotifyChange(Game::gamePlayer);
}

using Row = DailyHeaderItem::Row;

/// One part of the board: the row of its challenge record, or none for an empty part. A record of another driver
/// with a car and a run is kept as the ghost the next daily race drives against.
MRMCid<Row> ReadPart(const std::vector<uint8_t>& reply, int64_t id) {
    // Declared outside the `try`, so a failure keeps what was read up to then: a broken record
    // still reports its part id and count, and a row set before a failed ghost save stays in the
    // board.
    MRMCid<Row> part;
    try {
        const wire::MultiResponseWrapper wrapper = GameMessage::MultiResponseWrapper(reply);
        part.id = wrapper.partId;
        part.count = wrapper.partCount;
        // An empty part still carries its id and count; `OrderBoard` drops the missing row.
        if (wrapper.content.empty()) return part;
        const GameMessage::ChallengeRaceRecord record = GameMessage::ChallengeRace(wrapper.content);
        auto row = std::make_shared<LeaderboardData<float>>();
        row->name = record.name;
        row->plate = record.plate;
        row->uad = record.appearance;
        row->score = record.raceTime;
        row->hasCar = record.car.has_value() && record.raceTime > 0;
        if (record.car) row->car = *record.car;
        row->userID = record.userId;
        row->isMe = Game::gamePlayer && record.userId == Game::gamePlayer->CloudKitID;
        row->Id = part.id + 1;
        part.obj = row;
        const DailyChallengeConfig* daily = Daily();
        if (record.car && !record.replay.empty() && !row->isMe && daily) {
            engine::Log::Info(LogCategory, "Got daily replay {}", record.name);
            CarRecordSave ghost(schema::MetaGame::LeagueMAX, 0, -1, 0, record.raceTime, record.replayTime, *record.car,
                                record.name, record.plate, 1, "", record.appearance, record.replay);
            ghost.SaveLocalChallenge(daily->Name + std::to_string(id));
        }
    } catch (const std::exception& error) {
        engine::Log::Error(LogCategory, "Daily board part unreadable: {}", error.what());
    }
    return part;
}

} // namespace

// The header's picture and the level that `Race` loads both come from here, so they agree. The
// hash can be negative and is folded with `llabs` first: with 5 pictures, a hash of -7 gives 7 % 5
// = 2. The result depends on the number of pictures; without any it is `Zone1`.
schema::MetaGame::Zone DailyHeaderItem::GetZone(int64_t id) {
    const int64_t hash = LHelp::StringToHash(std::to_string(id));
    const int64_t zones = Game::zoneArt ? int64_t(Game::zoneArt->Set.size()) : 0;
    if (zones <= 0) return schema::MetaGame::Zone1;
    return schema::MetaGame::Zone(std::llabs(hash) % zones);
}

int64_t DailyHeaderItem::ComputeReward(const std::vector<Row>& rows) {
    const DailyChallengeConfig* daily = Daily();
    if (!daily) return 0;
    const auto own = std::ranges::find_if(rows, [](const Row& row) { return row && row->score > 0 && row->isMe; });
    if (own == rows.end()) return 0;
    const int32_t place = (*own)->Id;
    const std::vector<int32_t>& table = daily->DailyChallengeSCBasePerPosition;
    if (place - 1 < 0 || size_t(place - 1) >= table.size()) return 0;
    // Places count from 1, the table from 0. With a table entry of 30 for place 2, 2 coins per
    // player and 8 rows, the prize is 30 * 2 * 8 = 480. Rows without a time count as players too.
    return int64_t(table[size_t(place - 1)]) * daily->DailyChallengeSCPerPlayer * int64_t(rows.size());
}

std::vector<Row> DailyHeaderItem::OrderBoard(const std::vector<Row>& arrived) {
    std::vector<Row> rows;
    for (const Row& row : arrived) {
        if (!row) continue;
        // The first row of a user is kept; a repeated one would take up a place and raise the
        // prize, which grows with the row count.
        if (std::ranges::any_of(rows, [&](const Row& kept) { return kept->userID == row->userID; })) continue;
        rows.push_back(row);
    }
    // A score of 0 means no time, so that is compared before the times; otherwise such rows would
    // come first. Scores of 40.1, 0 and 38.9 end up as 38.9, 40.1, 0 with places 1, 2, 3. Equal
    // times keep their arrival order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& left, const Row& right) {
        const bool leftRun = left->score > 0;
        const bool rightRun = right->score > 0;
        if (leftRun != rightRun) return leftRun;
        if (leftRun) return left->score < right->score;
        return left->userID < right->userID;
    });
    for (size_t index = 0; index < rows.size(); ++index)
        rows[index]->Id = int32_t(index + 1);
    return rows;
}

bool DailyHeaderItem::PayPrize(GamePlayer& player, int64_t id, int64_t prize) {
    auto& records = player.CurrentDailyChallenges;
    const bool held = std::ranges::any_of(records, [id](const auto& record) { return record && record->ID == id; });
    if (!held) return false;
    records.clear();
    if (prize > 0) {
        player.SoftCurrency += prize;
        player.AddActionCounter(1);
    }
    return true;
}

void DailyHeaderItem::Assign(Data conf) {
    MPBehaviour::Assign(conf);
    if (BGImage) BGImage->SetSprite(Game::settings().CNVersion ? BGSPriteCN : BGSprite);
    const std::shared_ptr<DailyChallengeData> record = conf;
    if (!record) {
        ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
        NotifyProfile();
        return;
    }
    // The record's flags change only when the header is really visible; a header hidden by a
    // parent is still redrawn below, but leaves them alone.
    const bool shown = GetObject().ActiveInHierarchy();
    if (shown) {
        record->Updated = false;
        if (record->Finished()) record->SawAfterEnd = true;
    }
    if (!GetObject().ActiveSelf()) return;
    if (UIParticles* effect = particles.Get()) {
        if (engine::ParticleSystem* source = ToastSystem::GetParticles("CHALLENGERESULT_WIN")) {
            effect->sourcePS = engine::Ref<engine::ParticleSystem>(source);
            effect->UpdateSourceParticleSystem();
        }
    }
    // `ComputeReward()` without arguments reads `litems`, so this has to come before the prize is
    // shown.
    litems = record->GetCachedData();

    const engine::Date end = engine::Date::FromBinary(record->EndTime).value_or(engine::Date());
    const challengepage::Totals totals = challengepage::PageTotals();
    // The text and the counter are hidden here and shown again only in the running branch, so they
    // stay hidden beside a result.
    if (totals.TotalText) {
        totals.TotalText->SetText(ui::Localized("DAILYCHALLENGEDESC"));
        totals.TotalText->GetObject().SetActive(false);
    }
    if (totals.TimeLeftCounter) {
        totals.TimeLeftCounter->GetObject().SetActive(false);
        totals.TimeLeftCounter->SetMaxValue(Game::isDebugBuild() ? 3600.0f : 86400.0f);
        totals.TimeLeftCounter->SetValue(float(LHelp::GetTimeLeft(end)));
    }
    if (totals.TimeLeftText) totals.TimeLeftText->SetText(LHelp::FormatTimeLeft(end));
    if (totals.TotalsHL) totals.TotalsHL->SetActive(false);
    ui::SetText(NameText, ui::Localized("DAILYCHALLENGE"));
    if (RewardIcon) RewardIcon->GetObject().SetActive(true);
    ui::SetText(DescText, ui::LocalizedFormat("CURRENTPRIZE_0COUNT", ComputeReward()));
    const DailyChallengeConfig* daily = Daily();
    const bool updating = daily && challengepage::IsUpdating(daily->Name);
    ui::Show(ProcessingGroup, updating);
    ui::Show(ActionGroup, !updating);

    // Both are needed: a challenge that has ended but still lacks its final board takes the other
    // branch and keeps ticking, so no collect button is offered on an early board.
    if (record->Finished() && record->UpdatedAfterEnd) {
        ui::Show(RaceButton, false);
        Colour(TopBar, TopBarColors, 0);
        if (totals.TotalResults) totals.TotalResults->SetActive(false);
        const int64_t prize = ComputeReward();
        ui::Show(OkButton, prize <= 0);
        // A redraw during a collection would otherwise bring the button back.
        ui::Show(CollectRewardButton, prize > 0 && !collecting);
        if (engine::Animator* result = animator.Get(); result && shown) {
            result->SetBool("HaveSeen", record->SawResult);
            result->SetTrigger(prize > 0 ? "ShowWin" : "ShowLose");
        }
        ticking = false;
    } else {
        ui::Show(RaceButton, true);
        Colour(TopBar, TopBarColors, 1);
        if (totals.TotalResults) totals.TotalResults->SetActive(true);
        if (totals.TotalText) totals.TotalText->GetObject().SetActive(true);
        if (totals.TimeLeftCounter) totals.TimeLeftCounter->GetObject().SetActive(true);
        ui::Show(CollectRewardButton, false);
        ui::Show(OkButton, false);
        // `Tick` calls `ReAssign` each second and so comes through here again; the flag keeps that
        // from starting another loop.
        if (shown && !ticking) StartRoutine(Tick(engine::Ref<DailyHeaderItem>(this)));
    }
    ui::SetSpriteFrom(ZoneImage, Game::zoneArt, boost::describe::enum_to_string(GetZone(record->ID), "Zone1"));
    challengepage::BindLeaderboardItems(record->GetCachedData());
}

// Lets the tick of a hidden header end; the next visible `Assign` of a running challenge starts it
// again.
void DailyHeaderItem::OnDeactivate() {
    ticking = false;
}

void DailyHeaderItem::GetDailyChallenge() {
    const std::shared_ptr<DailyChallengeData> record = AssignedTo();
    const DailyChallengeConfig* daily = Daily();
    if (!record || !daily) return;
    const int64_t id = record->ID;
    if (mrm && mrm->IsActive()) return;
    if (const std::shared_ptr<DailyChallengeData> first = FirstRecord())
        challengepage::BindLeaderboardItems(first->GetCachedData());
    engine::Ref<DailyHeaderItem> self(this);
    auto creator = [](GameMessage& message, const std::vector<uint16_t>* missing) {
        engine::Log::Info(LogCategory, "Updating daily challenge");
        GameMessage::GetDailyChallenge(message, missing);
    };
    auto processor = [id](const std::vector<uint8_t>& reply) { return ReadPart(reply, id); };
    // The finished action reads the collection it belongs to; it is set once `Start` has made it.
    auto holder = std::make_shared<std::weak_ptr<MultiResponseMessage<Row>>>();
    auto finished = [self, holder]() {
        // Held weakly, so that this action does not keep its own request alive. With the request
        // gone, no rows are collected.
        const std::shared_ptr<MultiResponseMessage<Row>> request = holder->lock();
        std::vector<Row> arrived;
        if (request)
            for (const auto& [part, row] : request->resultMap)
                arrived.push_back(row);
        const std::vector<Row> rows = OrderBoard(arrived);
        if (const std::shared_ptr<DailyChallengeData> first = FirstRecord()) {
            first->SetCachedData(rows);
            // Stays false for a board that comes in while the challenge runs, so its places are
            // not taken for the final ones.
            first->UpdatedAfterEnd = first->Finished();
        }
        if (self) {
            self->litems = rows;
            // Cleared only while it is still this request, so a newer one is not forgotten.
            // `CollectRewardCo` waits for this.
            if (self->mrm == request) self->mrm = nullptr;
            self->ReAssign();
        }
        NotifyProfile();
    };
    mrm = MultiResponseMessage<Row>::Start(GameMessage::Type::MultiResponseWrapper, creator, processor, finished);
    *holder = mrm;
}

void DailyHeaderItem::Race() {
    const std::shared_ptr<DailyChallengeData> record = AssignedTo();
    if (!record) return;
    const std::string id = std::to_string(record->ID);
    const schema::MetaGame::Zone zone = GetZone(record->ID);
    LoadingUI::Mode = LoadingUI::GameMode::CHALLENGE;
    LoadingUI::SubMode = LoadingUI::GameSubmode::DAILYCHALLENGE;
    // The seed is the hash of the same id text that picks the zone, so one challenge gives the
    // same seed each time.
    LoadingUI::TrackGenerationSeed = LHelp::StringToHash(id);
    LoadingUI::LoadLevel(std::string("Scenes/") + boost::describe::enum_to_string(zone, "Zone1"), zone);
}

void DailyHeaderItem::CollectReward() {
    const std::shared_ptr<DailyChallengeData> record = AssignedTo();
    if (!record || collecting) return;
    collecting = true;
    ui::Show(CollectRewardButton, false);
    engine::Ref<DailyHeaderItem> self(this);
    const int64_t id = record->ID;
    // Runs on the `Game` object, so the payment does not depend on this header staying alive.
    ui::Singleton<Game>::DoIfNotNull([&](Game& hub) { hub.StartRoutine(CollectRewardCo(self, id)); });
    // No routine was started, so nothing else would clear the flag.
    if (!ui::Singleton<Game>::Instance()) collecting = false;
}

// Asks for a fresh board and pays by it. The header may be gone after a wait, so each use tests it
// first.
engine::Routine DailyHeaderItem::CollectRewardCo(engine::Ref<DailyHeaderItem> header, int64_t id) {
    const DailyChallengeConfig* daily = Daily();
    if (daily) challengepage::UpdateData({daily->Name});
    if (header) header->ReAssign();
    while (header && header->mrm)
        co_await engine::NextFrame();
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::shared_ptr<DailyChallengeData> record = FirstRecord();
    // Profile and record are looked up after the wait, since the challenge may have ended or been
    // replaced meanwhile.
    if (!player || !record || record->ID != id) {
        collecting = false;
        co_return;
    }
    // The fresh board is in the record's cache, whether or not the header lived to see it.
    const int64_t prize = ComputeReward(record->GetCachedData());
    engine::Ref<engine::Object> from(header && header->RewardIcon ? &header->RewardIcon->GetObject() : nullptr);
    // Taken before the payment, as the flight is given the old and the new amount: 100 and 580 for
    // a prize of 480.
    const int64_t before = player->SoftCurrency;
    if (header) ui::Show(header->CollectRewardButton, false);
    // Paid before the coins fly, so an interrupted animation costs the player nothing.
    if (!PayPrize(*player, id, prize)) {
        collecting = false;
        co_return;
    }
    NotifyProfile();
    if (prize > 0) {
        const std::shared_ptr<UIAnim> flight = ChallengeItem::FlyCoins(from, before, player->SoftCurrency);
        while (flight && flight->IsAnimating()) {
            if (header) ui::Show(header->CollectRewardButton, false);
            co_await engine::NextFrame();
        }
    }
    collecting = false;
    if (header) header->Back();
    NotifyProfile();
}

// Drops the records unpaid; `Assign` shows this button only when the prize is 0 or less.
void DailyHeaderItem::Ok() {
    if (const std::shared_ptr<GamePlayer> player = Game::gamePlayer) player->CurrentDailyChallenges.clear();
    Back();
    NotifyProfile();
}

// Leaves the profile's records alone; `Ok` and `CollectRewardCo` clear them before they come here.
// The view is chosen before `Render` is called.
void DailyHeaderItem::Back() {
    CleanAssignment();
    ChallengePageUI::CurrentViewID = 0;
    ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
    litems.clear();
    challengepage::Render();
}

void DailyHeaderItem::HaveSeenResult() {
    const std::shared_ptr<DailyChallengeData> record = AssignedTo();
    if (!record || record->SawResult) return;
    record->SawResult = true;
    NotifyProfile();
}

engine::Routine DailyHeaderItem::Tick(engine::Ref<DailyHeaderItem> header) {
    if (!header || header->ticking) co_return;
    header->ticking = true;
    while (header && header->ticking) {
        challengepage::Render();
        // The reference is tested again in case `Render` has removed the header.
        if (header) header->ReAssign();
        co_await engine::Seconds(1.0f);
    }
    NotifyProfile();
}
