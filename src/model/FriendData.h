#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// A friend of the player, or another player looked up on the server.
class FriendData {
public:
    std::string userID;
    std::string name;
    std::string plate;
    int32_t leagueScore = 0;   ///< Trophies.
    int32_t friendCount = -1;  ///< Not stored: the friend's number of friends; -1 until a lookup filled it.
    bool IsLoading = false;    ///< Not stored: a lookup is on its way.
    std::string AddFriendCode; ///< Not stored: the code of the share link the friend came from.
    int64_t ActiveTime = 0;    ///< Date value of the friend's last activity; 0 = none reported.

    /// The friend request's action that looks up one player.
    static constexpr uint8_t LookUpAction = 3;
    /// Records whose lookup was started in this run.
    static inline std::vector<std::shared_ptr<FriendData>> loadingFriendData;

    FriendData() = default;
    FriendData(std::string userID, std::string name, std::string plate)
        : userID(std::move(userID)), name(std::move(name)), plate(std::move(plate)) {}

    /// A record that asks the server for that user; it fills itself and sends a change notice when the answer
    /// comes.
    static std::shared_ptr<FriendData> LookUp(const std::string& userID);
    /// The shared empty record that lists show for a place without a friend.
    static const std::shared_ptr<FriendData>& NoFriendData();
    /// The shared record of the player, refreshed from the live profile on every call.
    static const std::shared_ptr<FriendData>& MyFriendData();
};

/// A friend's running challenge, one part of the friends' challenges reply.
class FriendChallengeData {
public:
    std::string userID;
    std::string name;
    std::string plate;
    std::string challengeID;
};
