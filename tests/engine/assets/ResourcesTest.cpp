/*
 * Checks how assets are cached, loaded in the background, prefetched and unloaded, using files
 * written to a scratch folder. The tests rewrite a file behind the cache's back: the old content
 * coming back proves a shared or prefetched copy was used, the new content proves a fresh read.
 */
#include "engine/assets/Assets.h"
#include "engine/assets/TextResource.h"
#include "engine/scene/World.h"
#include "engine/storage/ScratchFolder.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

using namespace engine;

namespace {

// The temporary stream closes at the end of its statement, so the text is on disk before the
// caller goes on to load it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class Resources : public testing::Test {
protected:
    // Declared first because its path is passed to the assets below, and so destroyed after them.
    testsupport::ScratchFolder folder;
    World world;
    Assets& assets = world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{folder.Path()}));
};

TEST_F(Resources, TextIsSharedUntilUnloadedAndThenReadAgain) {
    WriteFile(folder.Path() / "tables/Balance.json", "[1]");
    std::shared_ptr<TextResource> first = assets.Load<TextResource>("tables/Balance");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Text, "[1]");

    // The file changes while its text is still loaded; the next load must give the same pointer,
    // not the new text.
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
    // An empty expected text marks the asset that does not exist; its first character is then
    // '\0', which the last check of the loop uses.
    for (auto [name, expected] : {std::pair{"Car/Kestrel", "kestrel"}, std::pair{"Car/Nothing", ""}}) {
        Routine load = Assets::LoadAsync<TextResource>(name);
        EXPECT_TRUE(load.Step()) << name << ": nothing in the asking step";
        EXPECT_FALSE(load.Current().has_value());
        load.Step();
        // There are two layers here: the optional says the routine has delivered, and the pointer
        // inside it is null when no asset was found.
        auto loaded = load.Value<std::shared_ptr<TextResource>>();
        ASSERT_TRUE(loaded.has_value()) << name;
        EXPECT_EQ(*loaded ? (*loaded)->Text : "", expected) << name;
        EXPECT_EQ(bool(*loaded), *expected != '\0') << name << ": a missing asset gives none";
    }
}

TEST_F(Resources, PrefetchedYamlReadsAsTheFileAndUnloadingDropsWhatItRead) {
    WriteFile(folder.Path() / "scenes/Hub.yaml", "objects:\n  - { name: Bar, use: widgets/Bar }\n");
    WriteFile(folder.Path() / "templates/widgets/Bar.yaml", "extends: widgets/Base\nsize: 2\n");
    WriteFile(folder.Path() / "templates/widgets/Base.yaml", "size: 1\n");
    WriteFile(folder.Path() / "templates/widgets/Broken.yaml", "size: [1\n");
    // A broken and a missing file must not make the prefetch itself throw; the errors come when
    // those files are asked for by name.
    assets.PrefetchYaml({"scenes/Hub", "templates/widgets/Broken", "templates/widgets/Missing"});
    EXPECT_EQ(assets.Yaml("templates/widgets/Base").Find("size")->AsInt64(), 1);
    EXPECT_EQ(assets.Yaml("templates/widgets/Bar").Find("extends")->AsString(), "widgets/Base");
    EXPECT_EQ(assets.Yaml("scenes/Hub").Find("objects")->Size(), 1u);
    EXPECT_THROW(assets.Yaml("templates/widgets/Broken"), DataError) << "a broken file is reported where it is read";
    EXPECT_THROW(assets.Yaml("templates/widgets/Missing"), DataError);

    // A file changed after a prefetch read it: unloading must not bring the old text back.
    for (auto [unloadAll, size] : {std::pair{false, 3}, std::pair{true, 5}}) {
        // The file was parsed above, so that parse is dropped to give the prefetch something to
        // read. The size goes from 1 to 3 in the first round and from 3 to 5 in the second.
        assets.Unload("templates/widgets/Base");
        assets.PrefetchYaml({"templates/widgets/Base"});
        WriteFile(folder.Path() / "templates/widgets/Base.yaml", fmt::format("size: {}\n", size));
        unloadAll ? assets.UnloadAll() : assets.Unload("templates/widgets/Base");
        EXPECT_EQ(assets.Yaml("templates/widgets/Base").Find("size")->AsInt64(), size) << unloadAll;
    }
}

TEST_F(Resources, UnloadingOneFileKeepsTheRestOfAPrefetch) {
    WriteFile(folder.Path() / "scenes/Hub.yaml", "objects:\n  - { name: Bar, use: widgets/Bar }\n");
    WriteFile(folder.Path() / "templates/widgets/Bar.yaml", "extends: widgets/Base\nsize: 2\n");
    WriteFile(folder.Path() / "templates/widgets/Base.yaml", "size: 1\n");
    // Asking for the scene alone also brings in Bar, which it uses, and Base, which Bar extends.
    assets.PrefetchYaml({"scenes/Hub"});
    // A template merged while the scene's files are read: its own parse goes, the others stay.
    assets.Unload("templates/widgets/Base");
    // Both files are rewritten next. Without this wait a background read could pick up the new
    // text, and the result for Bar would depend on timing.
    assets.AwaitPrefetched();
    WriteFile(folder.Path() / "templates/widgets/Bar.yaml", "size: 7\n");
    WriteFile(folder.Path() / "templates/widgets/Base.yaml", "size: 8\n");
    EXPECT_EQ(assets.Yaml("templates/widgets/Bar").Find("size")->AsInt64(), 2) << "read by the prefetch, not again";
    EXPECT_EQ(assets.Yaml("templates/widgets/Base").Find("size")->AsInt64(), 8) << "unloaded: read again";
}

} // namespace
