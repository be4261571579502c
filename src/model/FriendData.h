#pragma once

#include <cstdint>
#include <string>

/// A friend of the player.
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
};
