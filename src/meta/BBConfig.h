#pragma once

#include <memory>
#include <string>
#include <vector>

class SkinData;
class SmokeData;
class SpecialDealData;

/// The compliance list of the Chinese edition's review build: plate designs, skins and smokes it must not show.
/// Ships as "settings/BBConfig"; skins, smokes and special deals holding a listed name are hidden in that build.
class BBConfig {
public:
    static constexpr const char* ResourceName = "settings/BBConfig";

    std::vector<std::string> BannedPlates;
    std::vector<std::string> BannedSkins;
    std::vector<std::string> BannedSmokes;

    /// The shipped list of the current world's assets; an empty list where there are no assets.
    static const BBConfig& Instance();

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
};
