/*
 * Builds a small asset folder, runs the server export on it and checks the files written.
 * Settings, a table and texts go in as source assets, an Assets in a fresh World reads them, and
 * ServerExport::WriteAll puts its results into the Server folder, where they are read back as raw
 * text and as parsed JSON.
 */
#include "core/ServerExport.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Value.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;

namespace {

// A file that cannot be opened gives an empty string and no error, so the test checks that a file
// exists before it reads it.
std::string Read(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ServerExport, WritesTheFiveServerFilesAsJsonWithoutObjectReferencesOrInfinities) {
    const std::filesystem::path root = std::filesystem::path(SKARVOLE_TEST_OUTPUT) / "server-export";
    // Files left by an earlier run would satisfy the checks for existence even if nothing were
    // written now. A folder that is not there yet is no error.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "assets" / "settings");
    std::filesystem::create_directories(root / "assets" / "tables");
    std::filesystem::create_directories(root / "assets" / "texts");
    // An unlimited camera look-ahead: the servers must read a number there.
    std::ofstream(root / "assets" / "settings" / "GameSettings.yaml") << "DefaultPlates: [00_Default]\n"
                                                                         "maxCameraLookahead: .inf\n";
    // The stream is a temporary: it is closed at the end of the statement, so the text is on disk
    // before Assets looks for it.
    std::ofstream(root / "assets" / "tables" / "MetaGame.json") << R"({"Cards": [{"Durability": 3}]})";
    std::ofstream(root / "assets" / "texts" / "Localization.json") << R"({"_Key": []})";
    World world;
    Assets& assets = world.Set(std::make_shared<Assets>(std::vector<std::filesystem::path>{root / "assets"}));

    ServerExport::WriteAll(assets, root);
    const std::filesystem::path server = root / "Server";
    for (const char* file :
         {"gamesettings.json", "metagame.json", "Localization.json", "LocalizationIDs.json", "auctions.json"}) {
        ASSERT_TRUE(std::filesystem::exists(server / file)) << file;
        EXPECT_NO_THROW(Json::Parse(Read(server / file), file)) << file;
    }
    const std::string settings = Read(server / "gamesettings.json");
    // These searches go through the whole text, so they cover nested values too. JSON has no
    // number for infinity.
    EXPECT_EQ(settings.find("instanceID"), std::string::npos);
    EXPECT_EQ(settings.find("Infinity"), std::string::npos);
    const Value parsed = Json::Parse(settings, "gamesettings.json");
    const Value* lookahead = parsed.Find("maxCameraLookahead");
    ASSERT_NE(lookahead, nullptr);
    ASSERT_TRUE(lookahead->IsNumber()) << "an infinite value is written as the largest float";
    // Compared as float, since the number passes through decimal text and a double on its way
    // back.
    EXPECT_FLOAT_EQ(float(lookahead->AsDouble()), std::numeric_limits<float>::max());
    EXPECT_EQ(Read(server / "Localization.json"), R"({"_Key": []})") << "the texts go as they ship";
    // The space after the colon is part of the search, so the written spacing matters as well as
    // the value.
    EXPECT_NE(Read(server / "metagame.json").find("\"Durability\": 3"), std::string::npos);
}

} // namespace
