#pragma once

#include "core/Game.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/math/Random.h"
#include "engine/scene/World.h"
#include "race/track/Track.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace tracktest {

/// A world with the game's assets under the test assets, where the fixture courses of templates/track are spawned.
class TrackFixture : public testing::Test {
protected:
    engine::World world;
    std::shared_ptr<engine::Assets> assets = std::make_shared<engine::Assets>(
        std::vector<std::filesystem::path>{SKARVOLE_SOURCE_ASSETS, SKARVOLE_TEST_ASSETS});
    engine::Templates templates{world, *assets};

    TrackFixture() {
        world.Set(assets);
        Game::ResetSettings();
        engine::Random::Seed(11);
    }
    ~TrackFixture() override { Game::ResetSettings(); }

    /// The course of templates/track/`name`, its paths built as moving scenery builds them.
    Track& Course(std::string_view name) {
        Track& track = *Spawn(name).GetComponent<Track>();
        track.GenerateSimple();
        return track;
    }

    engine::Object& Spawn(std::string_view name) { return *templates.Spawn(std::string("track/") + std::string(name)); }
};

} // namespace tracktest
