#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The share popup's codes: a share link names a player ("friend="), a share number ("&id=") and a check number
/// ("&code=") that ties the two together, so that a link cannot be made up for another player.
class PopupSharePlate {
public:
    struct VerifiedCode {
        std::string userId; ///< Empty when the text holds no valid code.
        int32_t shareNumber = 0;
    };

    /// The player and share number of the code in `text`, or an empty user id when it holds none or its check
    /// number does not match.
    static VerifiedCode VerifyUserId(std::string_view text);
    /// The check number of a code: the magnitude of the engine's string hash of the user id, the share number and
    /// the salt.
    static int64_t CheckNumber(std::string_view userId, int32_t shareNumber);
};
