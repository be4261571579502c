#include "engine/assets/Assets.h"
#include "engine/assets/TextResource.h"
#include "engine/scene/World.h"
#include "engine/storage/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class Resources : public testing::Test {
protected:
    testsupport::ScratchFolder folder;
    World world;
    Assets& assets = world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{folder.Path()}));
};

TEST_F(Resources, TextIsSharedUntilUnloadedAndThenReadAgain) {
    WriteFile(folder.Path() / "tables/Balance.json", "[1]");
    std::shared_ptr<TextResource> first = assets.Load<TextResource>("tables/Balance");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Text, "[1]");

    WriteFile(folder.Path() / "tables/Balance.json", "[2]");
    EXPECT_EQ(assets.Load<TextResource>("tables/Balance"), first) << "loaded once and shared";
    assets.Unload("tables/Balance");
    std::shared_ptr<TextResource> again = assets.Load<TextResource>("tables/Balance");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Text, "[2]");
    EXPECT_EQ(first->Text, "[1]") << "holders of the old text keep it";
    EXPECT_FALSE(assets.Load<TextResource>("tables/Missing"));
}

TEST_F(Resources, LoadByNameInTheBackgroundGivesTheAssetNextFrameOrNone) {
    WriteFile(folder.Path() / "Car/Kestrel.txt", "kestrel");
    for (auto [name, expected] : {std::pair{"Car/Kestrel", "kestrel"}, std::pair{"Car/Nothing", ""}}) {
        Routine load = Assets::LoadAsync<TextResource>(name);
        EXPECT_TRUE(load.Step()) << name << ": nothing in the asking step";
        EXPECT_FALSE(load.Current().has_value());
        load.Step();
        auto loaded = load.Value<std::shared_ptr<TextResource>>();
        ASSERT_TRUE(loaded.has_value()) << name;
        EXPECT_EQ(*loaded ? (*loaded)->Text : "", expected) << name;
        EXPECT_EQ(bool(*loaded), *expected != '\0') << name << ": a missing asset gives none";
    }
}

} // namespace
