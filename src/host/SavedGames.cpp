/*
 * Keeps saved games as files in a folder per account and answers through the main-thread queue.
 * The four calls share one path: AccountFolder yields the folder or nothing, the file work runs
 * inside the call itself, and a lambda carrying the result is posted. A StorageError on the way
 * becomes a logged warning and a false success flag. Encode and Decode are the two halves of the
 * file format and must change together, or existing saves become unreadable.
 */
#include "host/SavedGames.h"

#include "engine/base/Log.h"
#include "host/Account.h"
#include "host/MainThreadQueue.h"

#include <nlohmann/json.hpp>

namespace host {
namespace {

// A game's file: one line of JSON with its description, played time and commit time, then the bytes as committed.
// Saves depend on it.
struct GameFile {
    // Decode fills Name from the file's name, as the header line does not hold it.
    SavedGame Game;
    std::vector<std::uint8_t> Data;
};

// A description "Day 3" with 5000 ms played, saved at 9000, gives {"description":"Day
// 3","playedMilliseconds":5000,"savedAtMilliseconds":9000}, a line feed, then the data unchanged.
std::string Encode(const SavedGame& game, const std::vector<std::uint8_t>& data) {
    const nlohmann::ordered_json header = {{"description", game.Description},
                                           {"playedMilliseconds", game.PlayedMilliseconds},
                                           {"savedAtMilliseconds", game.SavedAtMilliseconds}};
    std::string file = header.dump();
    // dump() without an indent writes a single line and escapes line breaks inside the
    // description, so the first line feed in the file is this one, whatever the data holds.
    file.push_back('\n');
    file.append(data.begin(), data.end());
    return file;
}

std::optional<GameFile> Decode(std::string_view name, std::string_view file) {
    const std::size_t lineEnd = file.find('\n');
    if (lineEnd == std::string_view::npos) return std::nullopt;
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object,
    // so the next check rejects it too.
    const nlohmann::json header = nlohmann::json::parse(file.substr(0, lineEnd), nullptr, false);
    if (!header.is_object()) return std::nullopt;
    GameFile decoded;
    decoded.Game.Name = std::string(name);
    // A field absent from the header takes its default, so a header of {} still decodes.
    decoded.Game.Description = header.value("description", "");
    decoded.Game.PlayedMilliseconds = header.value("playedMilliseconds", std::int64_t(0));
    decoded.Game.SavedAtMilliseconds = header.value("savedAtMilliseconds", std::int64_t(0));
    const std::string_view data = file.substr(lineEnd + 1);
    decoded.Data.assign(data.begin(), data.end());
    return decoded;
}

// Gives nothing both for a missing file and for a damaged one; only the damaged one is logged.
std::optional<GameFile> Load(const engine::DataFolder& folder, std::string_view name) {
    const std::optional<std::string> file = folder.Read(name);
    if (!file) return std::nullopt;
    std::optional<GameFile> decoded = Decode(name, *file);
    if (!decoded) engine::Log::Warning("host", "The saved game {} is damaged", folder.FilePath(name).string());
    return decoded;
}

} // namespace

LocalSavedGames::LocalSavedGames(engine::DataFolder cloud, const Account& account, MainThreadQueue& queue,
                                 WallClock clock)
    : cloud(std::move(cloud)), account(account), queue(queue), clock(std::move(clock)) {}

std::optional<engine::DataFolder> LocalSavedGames::AccountFolder(std::string_view game) const {
    if (unreachable || !account.IsSignedIn()) return std::nullopt;
    // List passes an empty name because it needs the folder alone, so an empty name skips this
    // check.
    if (!game.empty() && !engine::DataFolder::IsValidName(game)) {
        engine::Log::Warning("host", "\"{}\" cannot be the name of a saved game", game);
        return std::nullopt;
    }
    try {
        return cloud.Sub(account.UserId());
    } catch (const engine::StorageError& error) {
        engine::Log::Warning("host", "Saved games are out of reach: {}", error.what());
        return std::nullopt;
    }
}

void LocalSavedGames::List(ListDone done) {
    std::vector<SavedGame> games;
    const std::optional<engine::DataFolder> folder = AccountFolder({});
    bool success = folder.has_value();
    try {
        if (folder) {
            for (const std::string& name : folder->List()) {
                // A damaged game is left out of the list without failing the call.
                if (std::optional<GameFile> file = Load(*folder, name)) games.push_back(std::move(file->Game));
            }
        }
    } catch (const engine::StorageError& error) {
        engine::Log::Warning("host", "Cannot list saved games: {}", error.what());
        // Games read before the error stay in the answer, so a failed list need not be empty.
        success = false;
    }
    // The lambda owns the callback and the result, since the locals are gone by the time the queue
    // runs it.
    queue.Post([done = std::move(done), success, games = std::move(games)] { done(success, games); });
}

void LocalSavedGames::Open(std::string name, OpenDone done) {
    // This is the answer when Load finds nothing: the name, no description and zero times. Opening
    // writes no file; the first Commit does.
    SavedGame game{name};
    const std::optional<engine::DataFolder> folder = AccountFolder(name);
    bool success = folder.has_value();
    try {
        if (folder) {
            if (std::optional<GameFile> file = Load(*folder, name)) game = std::move(file->Game);
        }
    } catch (const engine::StorageError& error) {
        engine::Log::Warning("host", "Cannot open the saved game {}: {}", name, error.what());
        success = false;
    }
    queue.Post([done = std::move(done), success, game = std::move(game)] { done(success, game); });
}

void LocalSavedGames::Read(const SavedGame& game, ReadDone done) {
    std::vector<std::uint8_t> data;
    const std::optional<engine::DataFolder> folder = AccountFolder(game.Name);
    bool success = folder.has_value();
    try {
        if (folder) {
            if (std::optional<GameFile> file = Load(*folder, game.Name)) data = std::move(file->Data);
        }
    } catch (const engine::StorageError& error) {
        engine::Log::Warning("host", "Cannot read the saved game {}: {}", game.Name, error.what());
        success = false;
    }
    queue.Post([done = std::move(done), success, data = std::move(data)] { done(success, data); });
}

void LocalSavedGames::Commit(const SavedGame& game, const SavedGameChange& change, std::vector<std::uint8_t> data,
                             CommitDone done) {
    SavedGame committed = game;
    committed.Description = change.Description;
    committed.PlayedMilliseconds = change.PlayedMilliseconds;
    committed.SavedAtMilliseconds = UnixMilliseconds(clock());
    const std::optional<engine::DataFolder> folder = AccountFolder(game.Name);
    bool success = folder.has_value();
    try {
        if (folder) folder->Replace(game.Name, Encode(committed, data));
    } catch (const engine::StorageError& error) {
        engine::Log::Warning("host", "Cannot commit the saved game {}: {}", game.Name, error.what());
        success = false;
    }
    // A failed commit hands back the game as it was passed in, without the new description and
    // times.
    if (!success) committed = game;
    queue.Post([done = std::move(done), success, committed = std::move(committed)] { done(success, committed); });
}

} // namespace host
