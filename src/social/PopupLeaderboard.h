#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/LeaderboardData.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class Object;
class Text;
} // namespace engine
class LeaderboardItem;
class LeaderboardSeparator;
template <class T>
class MultiResponseMessage;

/// Which ranking the leaderboard shows; the fixed tabs are indexed by it.
enum class LeaderboardMode : int32_t { NORMAL = 0, FRIENDS = 1, ADDITIONAL = 2 };

/// A tab of an extra board ("local", "prevseasons", "trophyhunt", "special"); the assignment is the board's name.
class LeaderboardTab : public ui::MPBehaviour<std::string> {
public:
    engine::Ref<engine::Object> Highlight;
    engine::Ref<engine::Text> Label;

    /// Region codes of the Chinese edition and their one-character names.
    static const std::map<std::string, std::string> Provinces;

    void Assign(std::string board) override;
    using ui::MPBehaviour<std::string>::Assign;
    void OnClick();
};

/// The trophy boards: the global board and extra boards from the servers, row by row, and the friends board built
/// from the friend list. It also registers the player's name as unique, which the servers need to recognise the
/// player's own row, and pays a chest for the first registration.
class PopupLeaderboard : public ui::MPBehaviour<GamePlayer> {
public:
    class PopupLeaderboardPopup : public PopupCapability<PopupLeaderboard> {
    public:
        using PopupCapability::PopupCapability;
    };
    using Row = LeaderboardData<int>;

    ui::Singleton<PopupLeaderboard> Singleton{*this};
    PopupLeaderboardPopup popup{*this};

    /// The note shown below the league that opens the board.
    engine::Ref<engine::Object> RegisterUniqueNameGroup;
    engine::Ref<engine::Text> RegisterUniqueNameDesc;
    engine::Ref<engine::Image> ChestIcon;
    engine::Ref<engine::Object> RegisterObject;
    engine::Ref<engine::Object> ProcessingText;
    engine::Ref<engine::Object> GetChestButton;
    engine::Ref<engine::Object> Loading;
    /// Why a board of the servers' waits while none of them answers, and the way to try again.
    engine::Ref<engine::Object> ServerNote;
    /// The fixed tabs: the global board, the friends board.
    std::vector<engine::Ref<LeaderboardTab>> Tabs;

    LeaderboardMode Mode = LeaderboardMode::NORMAL;
    std::string SubMode;
    std::vector<engine::Ref<LeaderboardTab>> AdditionalTabs;
    static const std::vector<std::string> InternalAdditionalLeaderboards;
    static const std::vector<std::string> SupportedAdditionalLeaderboards;

    bool ProcessingUniqueName = false;
    std::vector<engine::Ref<LeaderboardItem>> items;
    std::vector<engine::Ref<LeaderboardSeparator>> separators;
    std::shared_ptr<MultiResponseMessage<std::shared_ptr<Row>>> mrm;
    int32_t LastApplyFrame = 0;
    /// Game time before which a refused own-record upload is not tried again.
    double UploadPausedUntil = 0;
    /// Whether the server note stands in the board's place.
    bool shownOutOfReach = false;

    /// Rows a board may hold: positions travel as single bytes.
    static constexpr int32_t MaxRows = 256;
    /// Top rows that must all be there before a board shows.
    static constexpr size_t CompleteTop = 20;
    /// Frames between two displays of a board still arriving.
    static constexpr int32_t ApplyEveryFrames = 10;
    /// Seconds to wait after the servers refused the own record.
    static constexpr double RefusedUploadPause = 30;

    bool CreateWhileInactive() const override { return true; }
    void OnRemoved() override;
    void OnFrame() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<GamePlayer>::Assign;

    void GetData();
    void ApplyDataList(bool skippable);
    void AssignItems(const std::vector<std::shared_ptr<Row>>& rows);
    void ClearItems();
    void SelectNormal();
    void SelectFriends();
    void SelectAdditional(const std::string& board);
    void CancelLoading();
    bool IsLoading() const { return bool(mrm); }
    void OnRegisterUniqueName();
    void OnClose();
    /// Starts the search for the servers over; the board asked for goes once one answers.
    void RetryServer();
    engine::Ref<PopupLeaderboard> Self() { return engine::Ref<PopupLeaderboard>(this); }
    /// Registers the profile's name as unique (paying the chest the first time), or with `justChangeName` renames
    /// a player whose name is unique already.
    static engine::Routine RegisterUniqueName(engine::Ref<PopupLeaderboard> self, bool justChangeName);

    /// The extra boards offered: the built-in ones, then those the remote settings announce that the game knows.
    static std::vector<std::string> AdditionalBoards();

private:
    void ShowRegistration(const GamePlayer& player);
    std::vector<std::shared_ptr<Row>> FriendRows(const GamePlayer& player) const;
    bool IsShown() const;
    /// A board of the servers' is asked for, none is shown yet and no server answers.
    bool ServerNoteWanted() const;
    void ShowServerNote();
};
