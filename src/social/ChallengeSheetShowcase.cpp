/*
 * Fills a list with ready-made challenge views, using data built in place. On the first frame it
 * makes sure a profile exists, writes a daily or a solo challenge into it along with the page's
 * view state, then spawns one template per view and assigns the data to it. `ShowDaily` picks one
 * of the two halves, which share the list and the global profile. The profile is filled before any
 * view is spawned, because views such as the daily header also read it.
 */
#include "social/ChallengeSheetShowcase.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/Card.h"
#include "model/ChallengeConfig.h"
#include "model/DailyChallengeData.h"
#include "model/ICItem.h"
#include "model/IndividualChallengeData.h"
#include "model/IndividualConfig.h"
#include "profile/GamePlayer.h"
#include "social/ChallengeItem.h"
#include "social/ChallengePageUI.h"
#include "social/DailyHeaderItem.h"
#include "social/DailyOfferItem.h"
#include "social/IndividualHeaderItem.h"
#include "social/IndividualOfferItem.h"
#include "social/LeaderboardItem.h"

#include <array>

COMPONENT(ChallengeSheetShowcase, FIELDS(OPTIONAL(ShowDaily), List));

namespace {

using schema::MetaGame;

// The id matches the user id that `Board` gives its fourth row, which ties that row to the player;
// change both together.
std::shared_ptr<GamePlayer> SheetProfile() {
    auto profile = std::make_shared<GamePlayer>();
    profile->CloudKitID = "sheet-player";
    profile->Name = "Skarvy";
    profile->Trophies = 2400;
    profile->_HighestLeague = MetaGame::League7;
    // The solo ladder's `carsUsed` names three of these four cars, so it was driven with cars this
    // player owns; 17 stays unused.
    for (MetaGame::ECard car : {MetaGame::ROOKIE, MetaGame::ECard(3), MetaGame::ECard(11), MetaGame::ECard(17)}) {
        auto card = std::make_shared<Card>(car);
        card->level = 3;
        profile->OwnedCards.push_back(card);
    }
    return profile;
}

/// Eight drivers of the day, some with long or non-Latin names (Chinese, Russian, Japanese, Arabic, and twenty wide
/// letters, the longest name the game lets a player type), the player fourth; one has not finished a run.
std::vector<std::shared_ptr<DailyChallengeRecord>> Board() {
    constexpr std::array<const char*, 8> Names = {"王小明",
                                                  "Константин Длинноимённый",
                                                  "早川 さくら",
                                                  "Skarvy",
                                                  "نور الهدى العبدالله",
                                                  "Bartholomew Featherstone",
                                                  "WWWWWWWWWWWWWWWWWWWW",
                                                  "Bea"};
    std::vector<std::shared_ptr<DailyChallengeRecord>> rows;
    for (size_t index = 0; index < Names.size(); ++index) {
        auto row = std::make_shared<DailyChallengeRecord>();
        row->name = Names[index];
        row->userID = index == 3 ? "sheet-player" : "driver" + std::to_string(index);
        row->plate = index % 3 == 0 ? "00_Default" : index % 3 == 1 ? "04_Taxi" : "03_DefaultBlack";
        // Eight indexes give 0, 5, 10 and so on up to 35, a different car value for each row.
        row->car = MetaGame::ECard(int(index) * 5 % 40);
        // Times rise with the index, from 38.4 through the player's 38.4 + 1.7 * 3 = 43.5 to 48.6,
        // so the rows are already fastest first; the last row's 0 stands for no finished run.
        row->score = index == 7 ? 0.0f : 38.4f + 1.7f * float(index);
        rows.push_back(row);
    }
    return rows;
}

// Spawns a template under the list and hands back its view. The result is null when there is no
// template store or the spawn fails, so callers test it before assigning.
template <class View>
View* Place(engine::Object& list, const char* resource) {
    engine::Templates* templates = engine::World::Current().Get<engine::Templates>();
    engine::Object* made = templates ? templates->Spawn(resource, &list) : nullptr;
    if (!made) return nullptr;
    // Switched on before the caller assigns data: `DailyHeaderItem::Assign`, for one, stops early
    // on an object that is not active.
    made->SetActive(true);
    return made->GetComponent<View>();
}

} // namespace

void ChallengeSheetShowcase::OnFirstFrame() {
    engine::Object* list = List.Get();
    if (!list) return;
    // A profile that is already loaded stays in use, and its challenge entries are replaced below.
    if (!Game::gamePlayer) Game::gamePlayer = SheetProfile();
    GamePlayer& player = *Game::gamePlayer;
    const GameSettings& settings = Game::settings();

    if (ShowDaily) {
        auto daily = std::make_shared<DailyChallengeData>();
        daily->ID = 1780099200;
        // The end lies 1800 seconds back. Together with `UpdatedAfterEnd` this makes the header
        // show the result at once instead of the running state with its one-second tick.
        daily->EndTime = GamePlayer::Now(true).AddSeconds(-1800).ToBinary();
        daily->Version = GamePlayer::Version;
        daily->records = Board();
        daily->UpdatedAfterEnd = true;
        player.CurrentDailyChallenges = {daily};
        ChallengePageUI::CurrentView = ChallengePageUI::View::DAILY;
        if (auto* tile = Place<DailyOfferItem>(*list, "social/DailyTile"); tile && settings.DailyChallenge)
            tile->Assign(settings.DailyChallenge);
        if (auto* header = Place<DailyHeaderItem>(*list, "social/DailyHeader")) header->Assign(daily);
        if (auto* heading = Place<LeaderboardSeparator>(*list, "social/SeasonHeading"))
            heading->Assign(std::make_shared<LeaderboardSeparatorData>(0, "season_2652"));
        for (const std::shared_ptr<LeaderboardData<float>>& row : daily->GetCachedData())
            if (auto* item = Place<LeaderboardItem>(*list, "social/BoardRow")) item->Assign(row);
        return;
    }

    const std::shared_ptr<IndividualConfig> style = IndividualConfig::Get(settings, IndividualConfig::Style);
    if (!style) return;
    auto ladder = std::make_shared<IndividualChallengeData>();
    ladder->type = IndividualConfig::Style;
    ladder->carsUsed = {MetaGame::ROOKIE, MetaGame::ECard(3), MetaGame::ECard(11)};
    ladder->scores = {212, 455, 960};
    ladder->collected = 1;
    player.CurrentIndividualChallenge = {ladder};
    // The bowling ladder ran an hour ago: its tile waits out the rest of its refresh time.
    auto last = std::make_shared<LastIndividualChallenge>();
    last->type = IndividualConfig::Bowling;
    last->time = GamePlayer::Now(true).AddSeconds(-3600).ToBinary();
    player.IndividualChallengeTimes = {last};
    ChallengePageUI::CurrentView = ChallengePageUI::View::INDIVIDUAL;
    ChallengePageUI::CurrentViewID = 0;
    for (const std::shared_ptr<IndividualConfig>& kind : settings.IndividualChallenges)
        if (auto* tile = Place<IndividualOfferItem>(*list, "social/SoloTile")) tile->Assign(kind);
    if (auto* header = Place<IndividualHeaderItem>(*list, "social/SoloHeader")) header->Assign(style);
    std::vector<std::shared_ptr<ICItem>> steps;
    // Builds the stage rows from the ladder and its config, so the ladder's cars, scores and
    // `collected` have to be set by now.
    ICItem::Refresh(steps, *ladder, *style);
    for (const std::shared_ptr<ICItem>& step : steps)
        if (auto* row = Place<ChallengeItem>(*list, "social/SoloStep")) row->Assign(step);
}
