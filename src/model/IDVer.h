#pragma once

#include <string>

/// The identity-card check answer of the Chinese edition, as the check service sends it, with the phone number
/// that was verified before it. Stored as the first element of the profile's `IDVers`; saves depend on the names.
class IDVer {
public:
    std::string status; ///< "01": name and number match.
    std::string msg;
    std::string idCard;
    std::string name;
    std::string sex;
    std::string area;
    std::string province;
    std::string city;
    std::string prefecture;
    std::string birthday; ///< "yyyy-MM-dd".
    std::string addrCode;
    std::string lastCode;
    std::string telnum; ///< Set by the game: the service does not send it.
};
