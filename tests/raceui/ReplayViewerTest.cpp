/*
 * Drives the replay screen by tapping tiles and pressing its buttons, on a viewer put together in
 * code over the shipped race screens. The fixture stores two pairs of runs and binds them to the
 * profile, which lays out four tiles. The tests then select runs, start the race and cycle the
 * settings. Speed, camera, special and coin choices are statics that outlive a viewer, so a test
 * either compares with the value it found or relies on the speed having been put back to 0.
 */
#include "raceui/RaceScreensFixture.h"

#include "engine/scene/Time.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/ScratchFolder.h"
#include "model/SkinData.h"
#include "model/UserAdditionalData.h"
#include "race/replay/CarRecordSave.h"
#include "raceui/RaceRecordingItem.h"
#include "raceui/RaceRecordingUI.h"

#include <memory>
#include <vector>

using schema::MetaGame;

namespace {

class ReplayViewer : public testsupport::RaceScreensFixture {
protected:
    ReplayViewer() {
        // The viewer reads the race pairs stored for the league race as it is created.
        engine::DataFolder& folder =
            world.Set(std::make_shared<engine::DataFolder>(engine::DataFolder::Open(scratch.Path() / "data")));
        // The store has to be in the world before the viewer is added, and it lies in a scratch
        // folder, so no pairs from another run can turn up.
        world.Set(std::make_shared<engine::KeyValueStore>(folder));
        // The base fixture has just set NORMAL, so the replay mode must be set again here, ahead
        // of the viewer's creation.
        LoadingUI::Mode = LoadingUI::GameMode::RACEREPLAY;
        engine::Object* screen = world.CreateObject("Replays");
        viewer = screen->AddComponent<RaceRecordingUI>();
        engine::Object* tileObject = world.CreateObject("Tile", screen);
        RaceRecordingItem* tile = tileObject->AddComponent<RaceRecordingItem>();
        tile->Template = true;
        // Tiles follow the pairs: pair 0 gives tiles 0 and 1, pair 1 gives tiles 2 and 3. Even
        // positions are therefore ROOKIE runs of side 0, odd ones ROAMER runs of side 1.
        for (int pair = 0; pair < 2; ++pair)
            viewer->records.push_back({Run(MetaGame::ROOKIE, 0), Run(MetaGame::ROAMER, 1)});
        viewer->Assign(Game::gamePlayer);
        Step();
    }
    // Play changes the global time scale, which would otherwise speed up whatever test runs next.
    ~ReplayViewer() override {
        RaceRecordingUI::PBSpeed = 0;
        engine::Time::SetTimeScale(1);
    }
    static std::shared_ptr<CarRecordSave> Run(MetaGame::ECard car, int32_t side) {
        auto run = std::make_shared<CarRecordSave>();
        run->car = car;
        run->side = side;
        run->time = 40;
        return run;
    }
    RaceRecordingItem& Tile(size_t position) { return *viewer->rris.at(position); }

    // As a member it exists before the constructor body opens the data folder beneath it.
    testsupport::ScratchFolder scratch;
    RaceRecordingUI* viewer = nullptr;
};

TEST_F(ReplayViewer, OneRunPerSideIsSelectedAndOnlyAPlayerAndAnOpponentRunStartTheRace) {
    ASSERT_EQ(viewer->rris.size(), 4u) << "a tile per run, pair by pair";
    Tile(0).OnClick();
    Tile(2).OnClick();
    EXPECT_FALSE(Tile(0).Selected) << "the second first run takes the side's selection";
    EXPECT_TRUE(Tile(2).Selected);
    viewer->Play();
    EXPECT_FALSE(viewer->Ready) << "one selected run is not a pair";

    Tile(3).OnClick();
    // The speed is an index, not a factor: entry 1 of PBSpeeds is 1.25, the time scale expected
    // after Play.
    RaceRecordingUI::PBSpeed = 1;
    viewer->Play();
    EXPECT_TRUE(viewer->Ready);
    EXPECT_EQ(viewer->SelectedPlayer, Tile(2).AssignedTo());
    EXPECT_EQ(viewer->SelectedOpponent, Tile(3).AssignedTo());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.25f);
    ASSERT_TRUE(viewer->SelectedPlayer->uad);
    EXPECT_FALSE(viewer->SelectedPlayer->uad->smoke.empty()) << "each run wears the chosen tyre smoke";
}

TEST_F(ReplayViewer, ASelectedTileCyclesTheCarsSkinsAndACarWithoutSkinsKeepsItsOwnLook) {
    Tile(0).OnClick();
    Tile(0).OnClick();
    ASSERT_TRUE(Tile(0).AssignedTo()->uad);
    // The car's own look comes first, so the list is never empty and the modulo below cannot
    // divide by zero. With no skins, 1 % 1 gives entry 0 again.
    std::vector<std::string> forRookie{""};
    for (const auto& skin : Game::settings().Skins())
        if (skin && skin->ForCar == MetaGame::ROOKIE) forRookie.push_back(skin->SkinName);
    EXPECT_EQ(Tile(0).AssignedTo()->uad->skin, forRookie[1 % forRookie.size()]);
    // One step was taken above, so size - 1 more complete the cycle: with three entries, two more
    // taps go from 1 to 2 and back to 0.
    for (size_t tap = 1; tap < forRookie.size(); ++tap)
        Tile(0).OnClick();
    EXPECT_EQ(Tile(0).AssignedTo()->uad->skin, "") << "the cycle wraps back to the car's own look";
}

TEST_F(ReplayViewer, TheSettingsButtonsCycleThroughTheirValues) {
    // Starts at the second speed because the index begins at 0; the ninth press wraps round to 1.
    const float expected[] = {1.25f, 1.5f, 2, 2.5f, 3, 4, 0.25f, 0.5f, 1};
    for (float speed : expected) {
        viewer->PlaybackSpeed();
        EXPECT_FLOAT_EQ(RaceRecordingUI::PBSpeeds[size_t(RaceRecordingUI::PBSpeed)], speed);
    }
    const int32_t camera = RaceRecordingUI::CamMode;
    for (int i = 0; i < 6; ++i)
        viewer->OnCameraMode();
    EXPECT_EQ(RaceRecordingUI::CamMode, camera) << "six camera modes";
    const int32_t special = RaceRecordingUI::SpecialMode;
    for (int i = 0; i < 5; ++i)
        viewer->OnSpecialMode();
    EXPECT_EQ(RaceRecordingUI::SpecialMode, special) << "five special modes";
    const int32_t coins = RaceRecordingUI::CoinMode;
    for (int i = 0; i < 6; ++i)
        viewer->ChangeCoins();
    EXPECT_EQ(RaceRecordingUI::CoinMode, coins) << "six coin layouts";
}

} // namespace
