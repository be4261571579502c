#pragma once

#include "engine/storage/DataFolder.h"
#include "host/WallClock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

class Account;
class MainThreadQueue;

/// A saved game in the phone's cloud, as listed or opened.
struct SavedGame {
    std::string Name;
    std::string Description;
    std::int64_t PlayedMilliseconds = 0;
    std::int64_t SavedAtMilliseconds = 0; ///< Unix milliseconds of the last commit; 0 for a game never committed.
};

/// What a commit changes besides the bytes.
struct SavedGameChange {
    std::string Description;
    std::int64_t PlayedMilliseconds = 0;
};

/// The signed-in account's saved games in the phone's cloud. Every call answers once, later, on the main thread, with
/// success or failure; failure covers "not signed in" and an unreachable cloud.
class SavedGames {
public:
    using ListDone = std::function<void(bool success, const std::vector<SavedGame>& games)>;
    using OpenDone = std::function<void(bool success, const SavedGame& game)>;
    using ReadDone = std::function<void(bool success, const std::vector<std::uint8_t>& data)>;
    using CommitDone = std::function<void(bool success, const SavedGame& game)>;

    virtual ~SavedGames() = default;
    /// The committed games, by name.
    virtual void List(ListDone done) = 0;
    /// Opens a game by name, creating an empty one when there is none. Conflicts between copies are settled before the
    /// answer: the most recently saved copy wins.
    virtual void Open(std::string name, OpenDone done) = 0;
    /// The bytes last committed to an opened game; none for a game never committed.
    virtual void Read(const SavedGame& game, ReadDone done) = 0;
    /// Stores the bytes and the change; success means they are stored.
    virtual void Commit(const SavedGame& game, const SavedGameChange& change, std::vector<std::uint8_t> data,
                        CommitDone done) = 0;
};

/// The desktop cloud: a folder per account in the data folder, one file per game. There is one copy of each game, so
/// there are no conflicts to settle.
class LocalSavedGames final : public SavedGames {
public:
    LocalSavedGames(engine::DataFolder cloud, const Account& account, MainThreadQueue& queue, WallClock clock);

    void List(ListDone done) override;
    void Open(std::string name, OpenDone done) override;
    void Read(const SavedGame& game, ReadDone done) override;
    void Commit(const SavedGame& game, const SavedGameChange& change, std::vector<std::uint8_t> data,
                CommitDone done) override;

    /// Makes every call fail, as an unreachable cloud does.
    void SetUnreachable(bool unreachable) { this->unreachable = unreachable; }

private:
    /// The signed-in account's folder, or nothing when the call must fail.
    std::optional<engine::DataFolder> AccountFolder(std::string_view game) const;

    engine::DataFolder cloud;
    const Account& account;
    MainThreadQueue& queue;
    WallClock clock;
    bool unreachable = false;
};

} // namespace host
