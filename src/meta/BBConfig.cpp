/*
 * Loads the compliance asset and answers questions about it: notice texts, age modes, banned names
 * and prepared accounts. Callers reach the loaded asset through Instance(), and its member
 * functions then search the lists it holds. The WithoutBanned overloads build new lists and leave
 * their input as it was. The account functions end in one place: a matching login loads a
 * profile's JSON, ApplyMockAccount stamps the account id on it, and MakeHubProfile swaps it in for
 * Game::gamePlayer and tells the views.
 */
#include "meta/BBConfig.h"
#include "engine/base/Contains.h"

#include "core/Game.h"
#include "core/SettingsAsset.h"
#include "engine/assets/Assets.h"
#include "engine/assets/TextResource.h"
#include "engine/base/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "meta/MockPasswords.h"
#include "model/SkinData.h"
#include "model/SpecialDealData.h"
#include "profile/GamePlayer.h"
#include "social/ChallengePageUI.h"
#include "social/PopupFriendList.h"
#include "ui/WidgetLinks.h"

#include <algorithm>
#include <cctype>

RECORD(BBMode, FIELDS(Type, MinAge, MaxIAPPerMonth, MaxIAPAtOnce, MaxTimePerDay, MaxTimePerWEDay, MaxTimePerMonth,
                      AllowedSinceHour, AllowedUntilHour, AllowedPacksDaily));
RECORD(BBMockProfile, FIELDS(login, password, profile));
RECORD(BBConfig, FIELDS(Modes, MockProfiles, Localizations, BannedPlates, BannedSkins, BannedSmokes));

namespace {

// Runs while this file's statics are initialised, so no start-up call is needed. The plate link
// asks Instance() at each query instead of capturing a config, so it follows the current world's
// assets.
const bool registered = [] {
    core::RegisterSettingsAsset<BBConfig>();
    // Name plates ask this list which designs the review build replaces.
    ui::widgetlinks::IsBannedPlate = [](const std::string& plate) { return BBConfig::Instance().IsBannedPlate(plate); };
    return true;
}();

// Copies the shared pointers, not the rows, so the result shares its rows with the input. Null
// rows are dropped before `banned` could dereference them.
template <class Row, class Banned>
std::vector<std::shared_ptr<Row>> Keep(const std::vector<std::shared_ptr<Row>>& rows, Banned banned) {
    std::vector<std::shared_ptr<Row>> kept;
    for (const std::shared_ptr<Row>& row : rows)
        if (row && !banned(*row)) kept.push_back(row);
    return kept;
}

// The unsigned char parameter matters: std::toupper is undefined for negative values, which the
// bytes of UTF-8 text become where char is signed.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char letter) { return char(std::toupper(letter)); });
    return text;
}

} // namespace

// The local shared pointer is gone on return, so the reference stays valid only because the assets
// hold the object too. Ask again after a world change instead of storing it.
const BBConfig& BBConfig::Instance() {
    static const BBConfig empty;
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    if (!assets) return empty;
    // The assets keep what they loaded, so the file is read once per set of assets.
    std::shared_ptr<BBConfig> shipped = assets->Load<BBConfig>(ResourceName);
    return shipped ? *shipped : empty;
}

std::string BBConfig::GetLoc(const std::string& key) const {
    std::string wanted = Upper(key);
    for (const ui::StringPair& entry : Localizations) {
        if (Upper(entry.key) != wanted) continue;
        // An empty text ends the search in a debug build, so the upper-case key appears on screen
        // in its place. A release build returns the empty text. Later entries with the same key
        // are not looked at in either case.
        if (entry.value.empty() && Game::isDebugBuild()) break;
        return entry.value;
    }
    return wanted;
}

// The pointer belongs to the asset and lives no longer than it does.
const BBMode* BBConfig::GetMode(BBModeType type) const {
    for (const std::shared_ptr<BBMode>& mode : Modes)
        if (mode && mode->Type == type) return mode.get();
    return nullptr;
}

bool BBConfig::IsBannedPlate(const std::string& plate) const {
    return engine::Contains(BannedPlates, plate);
}

bool BBConfig::IsBannedSkin(const std::string& skin) const {
    return engine::Contains(BannedSkins, skin);
}

bool BBConfig::IsBannedSmoke(const std::string& smoke) const {
    return engine::Contains(BannedSmokes, smoke);
}

std::vector<std::shared_ptr<SkinData>>
BBConfig::WithoutBanned(const std::vector<std::shared_ptr<SkinData>>& skins) const {
    return Keep(skins, [this](const SkinData& skin) { return IsBannedSkin(skin.SkinName); });
}

std::vector<std::shared_ptr<SmokeData>>
BBConfig::WithoutBanned(const std::vector<std::shared_ptr<SmokeData>>& smokes) const {
    return Keep(smokes, [this](const SmokeData& smoke) { return IsBannedSmoke(smoke.SmokeName); });
}

std::vector<std::shared_ptr<SpecialDealData>>
BBConfig::WithoutBanned(const std::vector<std::shared_ptr<SpecialDealData>>& deals) const {
    auto holdsBannedSkin = [this](const SpecialDealData& deal) {
        return std::any_of(BannedSkins.begin(), BannedSkins.end(),
                           [&deal](const std::string& skin) { return deal.HasSkin(skin); });
    };
    // A sub-deal id that is not among `deals` gives null and so cannot ban its parent.
    auto byId = [&deals](const std::string& id) -> const SpecialDealData* {
        for (const std::shared_ptr<SpecialDealData>& deal : deals)
            if (deal && deal->id == id) return deal.get();
        return nullptr;
    };

    std::vector<std::string> skipped;
    std::vector<std::shared_ptr<SpecialDealData>> kept;
    // Say the order is X, A, B, where A lists X and B as sub-deals and B holds a banned skin. X is
    // kept first. A is then banned through B, which erases X from `kept` and puts both ids in
    // `skipped`, so B is passed over and the result is empty.
    for (const std::shared_ptr<SpecialDealData>& deal : deals) {
        if (!deal || engine::Contains(skipped, deal->id)) continue;
        const bool banned = holdsBannedSkin(*deal) ||
                            std::any_of(deal->subDeals.begin(), deal->subDeals.end(), [&](const std::string& id) {
                                const SpecialDealData* sub = byId(id);
                                return sub && holdsBannedSkin(*sub);
                            });
        if (!banned) {
            kept.push_back(deal);
            continue;
        }
        // Sub-deals may stand before their parent in the list, so those already kept are taken out
        // here; `skipped` catches the ones that follow.
        std::erase_if(kept, [&deal](const std::shared_ptr<SpecialDealData>& shown) {
            return engine::Contains(deal->subDeals, shown->id);
        });
        skipped.insert(skipped.end(), deal->subDeals.begin(), deal->subDeals.end());
    }
    return kept;
}

bool BBConfig::HasMockAccount(const std::string& login) const {
    return std::any_of(
        MockProfiles.begin(), MockProfiles.end(),
        [&login](const std::shared_ptr<BBMockProfile>& account) { return account && account->login == login; });
}

// Accounts may share a login, since a wrong password only moves the search on. The first full
// match decides: if its profile cannot be loaded or parsed, the login fails without trying later
// accounts.
bool BBConfig::LoginMockAccount(const std::string& login, const std::string& password) const {
    for (const std::shared_ptr<BBMockProfile>& account : MockProfiles) {
        if (!account || account->login != login || !mockpasswords::Matches(account->password, password)) continue;
        engine::Assets* assets = engine::Assets::OfCurrentWorld();
        const std::shared_ptr<engine::TextResource> profile =
            assets ? assets->Load<engine::TextResource>("settings/" + account->profile) : nullptr;
        return profile && ApplyMockAccount(profile->Text, login);
    }
    return false;
}

namespace {

// `profile` must not be null. The old profile is handed over before Game::gamePlayer is
// overwritten, and `old` keeps it alive through that call.
void MakeHubProfile(const std::shared_ptr<GamePlayer>& profile) {
    ChallengePageUI::CurrentView = ChallengePageUI::View::OFFERS;
    if (const std::shared_ptr<GamePlayer> old = Game::gamePlayer)
        ui::MPBehaviour<>::ReplaceAssignment(ui::Bindable(old), ui::Bindable(profile));
    Game::gamePlayer = profile;
    ui::MPBehaviour<GamePlayer>::NotifyChange(profile);
    // The account id only: the profile holds the player's name and identity record.
    engine::Log::Info("accounts", "Signed in to account {}", profile->CloudKitID);
    PopupFriendList::UpdateOwnData();
}

} // namespace

// Parsing comes first, so bad JSON leaves the hub's current profile untouched.
bool BBConfig::ApplyMockAccount(const std::string& profileJson, const std::string& login) {
    std::shared_ptr<GamePlayer> profile;
    try {
        profile = GamePlayer::FromJson(profileJson);
    } catch (const std::exception& error) {
        engine::Log::Error("accounts", "A prepared profile does not parse: {}", error.what());
        return false;
    }
    // The guest of a phone with id "A1" becomes "mock_guest_A1", while a login "tester" becomes
    // "mock_tester" on every phone. Without a host the guest's id ends at the underscore.
    if (login == "guest") {
        engine::World* world = engine::World::TryCurrent();
        const host::Host* phone = world ? world->Get<host::Host>() : nullptr;
        profile->CloudKitID = "mock_" + login + "_" + (phone ? phone->Device.DeviceId() : std::string());
    } else if (!login.empty()) {
        profile->CloudKitID = "mock_" + login;
    }
    // These fields are set before MakeHubProfile, so the views it notifies already see the final
    // values.
    profile->IsUniqueName = true;
    profile->InControl = true;
    profile->LastAppVersion = "";
    MakeHubProfile(profile);
    return true;
}

void BBConfig::NewMockAccount() {
    MakeHubProfile(GamePlayer::CreateNew());
}
