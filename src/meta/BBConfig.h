#pragma once

#include "ui/StringLists.h"

#include <boost/describe/enum.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SkinData;
class SmokeData;
class SpecialDealData;

/// The age modes of the Chinese edition's play limits; stored as numbers.
enum class BBModeType : int32_t { GUEST = 0, CHILD = 1, TEEN = 2, YOUNG = 3, ADULT = 4 };
BOOST_DESCRIBE_ENUM(BBModeType, GUEST, CHILD, TEEN, YOUNG, ADULT)

/// The limits of one age mode. Money is in yuan, times in seconds, hours of the local day.
class BBMode {
public:
    BBModeType Type = BBModeType::GUEST;
    int32_t MinAge = 0;          ///< Whole years from which the mode applies.
    float MaxIAPPerMonth = -1;   ///< Below 0: no limit.
    float MaxIAPAtOnce = -1;     ///< Below 0: no limit.
    int32_t MaxTimePerDay = 0;   ///< Monday to Friday; 0 or less: no limit.
    int32_t MaxTimePerWEDay = 0; ///< Saturday and Sunday; 0 or less: no limit.
    int32_t MaxTimePerMonth = 0; ///< 0 or less: no limit.
    /// First and last hour (0-23, the last one whole) in which play is allowed; the window holds only when both are
    /// 1 or more.
    int32_t AllowedSinceHour = 0, AllowedUntilHour = 0;
    int32_t AllowedPacksDaily = 5; ///< Chests bought or sped up per day.
};

/// A prepared account of the review build: its login, its password as a salted slow hash, and the profile it opens.
class BBMockProfile {
public:
    std::string login;
    std::string password;
    /// The asset name of the profile's JSON (under settings/).
    std::string profile;
};

/// The compliance asset of the Chinese edition: the age modes and their limits, the texts of its notices, the
/// prepared accounts of its review build, and the plate designs, skins and smokes the review build must not show.
/// Ships as "settings/BBConfig"; skins, smokes and special deals holding a listed name are hidden in that build.
class BBConfig {
public:
    static constexpr const char* ResourceName = "settings/BBConfig";

    /// One entry per mode; entry 0 is the default.
    std::vector<std::shared_ptr<BBMode>> Modes;
    std::vector<std::shared_ptr<BBMockProfile>> MockProfiles;
    /// The notices' texts by key.
    std::vector<ui::StringPair> Localizations;

    std::vector<std::string> BannedPlates;
    std::vector<std::string> BannedSkins;
    std::vector<std::string> BannedSmokes;

    /// The shipped list of the current world's assets; an empty list where there are no assets.
    static const BBConfig& Instance();

    /// The text of a key, matched without regard to case; the key itself in upper case when there is none (also,
    /// in debug builds, when its text is empty), which is how composed texts pass through a notice.
    std::string GetLoc(const std::string& key) const;
    /// The first mode of that type; null when the asset has none.
    const BBMode* GetMode(BBModeType type) const;

    bool IsBannedPlate(const std::string& plate) const;
    bool IsBannedSkin(const std::string& skin) const;
    bool IsBannedSmoke(const std::string& smoke) const;

    /// The rows without the banned ones, in their order.
    std::vector<std::shared_ptr<SkinData>> WithoutBanned(const std::vector<std::shared_ptr<SkinData>>& skins) const;
    std::vector<std::shared_ptr<SmokeData>> WithoutBanned(const std::vector<std::shared_ptr<SmokeData>>& smokes) const;
    /// The deals in order without those that hold a banned skin themselves or through one of their sub-deals
    /// (found by id in `deals`); such a deal takes its sub-deals with it, those already kept and those still to come.
    std::vector<std::shared_ptr<SpecialDealData>>
    WithoutBanned(const std::vector<std::shared_ptr<SpecialDealData>>& deals) const;

    /// Whether a prepared account has this login.
    bool HasMockAccount(const std::string& login) const;
    /// Opens the first prepared account whose login and password both match; false when none does.
    bool LoginMockAccount(const std::string& login, const std::string& password) const;
    /// Makes the profile of that JSON the hub's, with the account id of the login ("mock_" + login, the guest's
    /// also followed by the phone's id; an empty login keeps the stored id). False for JSON that does not parse.
    static bool ApplyMockAccount(const std::string& profileJson, const std::string& login);
    /// Makes a new profile the hub's.
    static void NewMockAccount();
};
