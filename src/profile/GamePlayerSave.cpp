// Saving and loading the profile: the stored text with its salted hash, the cloud push, the quick backup of a race's
// earnings, and the guards that keep an unreadable, edited or newer profile from costing the player their data.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Codec.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/scene/Time.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/KeyValueStore.h"
#include "host/Host.h"
#include "model/Chest.h"
#include "profile/Compression.h"
#include "profile/GamePlayer.h"

#include "model/BBState.h"
#include "profile/ProfileCloud.h"
#include "profile/SaveTrouble.h"
#include "profile/StoredSettings.h"
#include "raceui/CoreDrivingUI.h"
#include "ui/Singleton.h"

#include <charconv>

namespace {

/// Days (minutes in debug builds) away from the game after which the welcome-back popup is due.
constexpr double WelcomeBackDays = 7.0;
/// Days (more than ten minutes in debug builds) between two welcome-back popups.
constexpr double WelcomeBackRepeatDays = 30.0;
constexpr double DebugWelcomeBackRepeatMinutes = 10.0;
/// Game seconds a delayed cloud push waits between two looks at a running race.
constexpr float RacingRecheckSeconds = 1.0f;

/// Numbers the cloud pushes of this run: a waiting push goes out only while it is still the latest one.
uint64_t latestPush = 0;

std::string Key(std::string_view prefix, std::string_view id) {
    std::string key(prefix);
    key += id;
    return key;
}

bool SortsAfter(std::string_view a, std::string_view b) {
    return engine::CompareVersionText(a, b) > 0;
}

std::optional<int64_t> ParseAmount(const std::string& text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

bool IsLive(const GamePlayer* profile) {
    return profile && Game::gamePlayer.get() == profile;
}

/// Writes the stored settings, telling the player's log plainly when the disk refused: the file on disk then still
/// holds the last finished save, and the next flush tries again.
bool FlushStoredSettings(std::string_view what) {
    try {
        StoredSettings().Flush();
        return true;
    } catch (const engine::StorageError& error) {
        engine::Log::Error("profile", "{} could not be written, so the last save is kept: {}", what, error.what());
        savetrouble::Note(SaveTrouble::NotWritten);
        return false;
    }
}

} // namespace

std::string GamePlayer::AppVersion() {
    engine::World* world = engine::World::TryCurrent();
    host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    if (!phone) throw std::logic_error("the app version needs the phone stand-ins (host::Host service)");
    return phone->Device.VersionText();
}

bool GamePlayer::VersionAllowsSaving() const {
    const std::string app = AppVersion();
    const bool processedKnown = !SortsAfter(ProcessedVersion, Version);
    const bool appKnown = !SortsAfter(LastAppVersion, app);
    if ((processedKnown && appKnown) || app.find("editor") != std::string::npos) return true;
    if (!processedKnown) engine::Log::Error("profile", "OLD APP VERSION {} {}", Version, ProcessedVersion);
    if (!appKnown) engine::Log::Error("profile", "OLD APP VERSION {} {}", app, LastAppVersion);
    // A newer app wrote this profile: the player must update before it is saved again.
    const std::string writtenBy = LastAppVersion;
    ui::Singleton<Game>::DoIfNotNull([&writtenBy](Game& hub) { hub.StartRoutine(hub.HandleAppUpdate(writtenBy)); });
    return false;
}

bool GamePlayer::DeferForRace() {
    CoreDrivingUI* hud = CoreDrivingUI::Instance();
    if (!hud || !hud->IsRacingUIVisible()) return false;
    bool deferred = false;
    ui::Singleton<Game>::DoIfNotNull([&](Game& hub) {
        hub.StopRoutine(delayedSave);
        delayedSave = hub.StartRoutine(DelayedSave(weak_from_this()));
        deferred = true;
    });
    return deferred;
}

void GamePlayer::Save(bool ignoreCloudTimer) {
    if (!VersionAllowsSaving()) return;
    if (!ignoreCloudTimer && DeferForRace()) return;
    if (delayedSave.IsRunning()) delayedSave.Stop();

    FastCollectiblesRestore();
    SortOwnedCards();
    FillInEmptyChests();
    // The play limits count the time up to each save; a failing step must not cost the save.
    if (!bbState.empty() && bbState.front()) {
        try {
            bbState.front()->Update();
        } catch (const std::exception& error) {
            engine::Log::Error("profile", "The play limits' bookkeeping failed: {}", error.what());
        }
    }

    std::string save = ChangeText();
    const std::string changeHash = Compression::Md5Sum(save);
    engine::KeyValueStore& stored = StoredSettings();
    stored.SetInt(Key(LocalKey, CloudKitID), 1);
    if (!FlushStoredSettings("The profile")) return;

    const bool unchanged = changeHash == LastSaveHash;
    if ((!ignoreCloudTimer && unchanged) || (unchanged && changeHash == LastCloudSaveHash)) {
        if constexpr (DebugSaveSystem) engine::Log::Info("profile", "Save skipped, no changes detected");
        return;
    }
    LastSaveHash = changeHash;
    RestoreHighestNow(save);

    if (ProfileCloud::Instance() && CheckedCloudKit) {
        const uint64_t push = ++latestPush;
        if (ignoreCloudTimer) {
            Game::ServerTimeSkip = true;
            CloudSave(save, changeHash);
        } else {
            Game::ServerTimeSkip = false;
            ui::Singleton<Game>::DoIfNotNull(
                [&](Game& hub) { hub.StartRoutine(CloudSaveCo(weak_from_this(), push, save, changeHash)); });
        }
    }
    StoreLocally(save);
}

void GamePlayer::StorePrepared(std::string_view text) {
    std::shared_ptr<GamePlayer> profile;
    try {
        profile = FromJson(text);
    } catch (const std::exception& error) {
        engine::Log::Info("profile", "The prepared profile is no profile ({}): it is kept as a damaged save",
                          error.what());
        engine::KeyValueStore& stored = StoredSettings();
        if (stored.HasKey(Key(ProfileKey, ""))) return;
        stored.SetString(Key(ProfileKey, ""), text);
        FlushStoredSettings("The prepared profile");
        return;
    }
    // A prepared phone is prepared once: started again, it plays on with what the player made of it.
    if (StoredSettings().HasKey(Key(ProfileKey, profile->CloudKitID))) return;
    profile->StoreLocally(profile->ToJson());
}

void GamePlayer::StoreLocally(const std::string& save) {
    if constexpr (DebugSaveSystem) engine::Log::Info("profile", "Saving player data localy");
    engine::KeyValueStore& stored = StoredSettings();
    stored.SetString(Key(ProfileKey, CloudKitID), save);
    stored.SetString(Key(HashKey, CloudKitID), Compression::Md5Sum(save));
    stored.SetString(LastProfileKey, CloudKitID);
    // A failed write must not count as saved, or the next save would skip it as unchanged.
    if (!FlushStoredSettings("The profile")) LastSaveHash.clear();
}

engine::Routine GamePlayer::DelayedSave(std::weak_ptr<GamePlayer> profile) {
    if (auto player = profile.lock()) player->FastCollectiblesBackup();
    while (CoreDrivingUI::Instance() && CoreDrivingUI::Instance()->IsRacingUIVisible())
        co_await engine::NextFrame();
    if (auto player = profile.lock()) {
        player->delayedSave = {};
        player->Save(false);
    }
}

engine::Routine GamePlayer::CloudSaveCo(std::weak_ptr<GamePlayer> profile, uint64_t push, std::string save,
                                        std::string hash) {
    // Only the latest push of the live profile may go out: an older text must never land after a newer one, and a
    // replaced profile must never land in the next account's slot.
    auto stillWanted = [profile, push] {
        const std::shared_ptr<GamePlayer> player = profile.lock();
        return push == latestPush && IsLive(player.get()) && ProfileCloud::Instance();
    };
    ProfileCloud* bridge = ProfileCloud::Instance();
    if (bridge && bridge->ProcessingSave()) {
        while (ProfileCloud::Instance() && ProfileCloud::Instance()->ProcessingSave())
            co_await engine::NextFrame();
        // The cloud may have changed the profile meanwhile: push it as it is now, not the older text.
        if (stillWanted()) profile.lock()->Save(true);
        co_return;
    }
    if (bridge) bridge->SetIndicator(ProfileCloud::Indicator::Processing);
    const double start = engine::Time::PreciseRealTime();
    while (engine::Time::PreciseRealTime() - start < double(Game::CloudSavingWait)) {
        if (!stillWanted()) co_return;
        co_await engine::NextFrame();
    }
    while (CoreDrivingUI::Instance() && CoreDrivingUI::Instance()->IsRacing()) {
        co_await engine::Seconds(RacingRecheckSeconds);
        co_await engine::NextFrame();
    }
    if (stillWanted()) profile.lock()->CloudSave(save, hash);
}

void GamePlayer::CloudSave(const std::string& save, const std::string& hash) {
    ProfileCloud* bridge = ProfileCloud::Instance();
    if (!bridge) return;
    std::vector<uint8_t> blob = Compression::Compress(save);
    if (int32_t(blob.size()) > lastCloudSizeSize) {
        engine::Log::Info("profile", "CloudSave size grow to: {}", blob.size());
        lastCloudSizeSize = int32_t(blob.size());
    }
    // The hash counts as in the cloud only once the bridge says it was stored; a later forced save must not skip
    // as "already in the cloud" after a write that never happened.
    bridge->SavePlayerProfile(std::move(blob), [profile = weak_from_this(), hash](bool stored) {
        const std::shared_ptr<GamePlayer> player = profile.lock();
        if (!player) return;
        if (stored)
            player->LastCloudSaveHash = hash;
        else if (player->LastCloudSaveHash == hash)
            player->LastCloudSaveHash.clear();
    });
}

void GamePlayer::FastCollectiblesBackup() {
    engine::KeyValueStore& stored = StoredSettings();
    const std::string coins = std::to_string(SoftCurrency);
    const std::string gems = std::to_string(HardCurrency);
    stored.SetString(FastBackupSCKey, coins);
    stored.SetString(FastBackupHCKey, gems);
    stored.SetInt(FastBackupRingsKey, CollectibleChest ? CollectibleChest->collectibles : 0);
    stored.SetString(FastBackupHashKey, Compression::Md5Sum(coins + gems));
    FlushStoredSettings("The race's quick backup");
}

void GamePlayer::FastCollectiblesRestore() {
    engine::KeyValueStore& stored = StoredSettings();
    auto dropBackup = [&stored] {
        for (std::string_view key : {FastBackupSCKey, FastBackupHCKey, FastBackupRingsKey, FastBackupHashKey})
            stored.DeleteKey(key);
        FlushStoredSettings("The race's quick backup");
    };
    if (!stored.HasKey(FastBackupSCKey) && !stored.HasKey(FastBackupHCKey)) return;
    const std::string coinsText = stored.GetString(FastBackupSCKey, "0");
    const std::string gemsText = stored.GetString(FastBackupHCKey, "0");
    const std::optional<int64_t> coins = ParseAmount(coinsText);
    const std::optional<int64_t> gems = ParseAmount(gemsText);
    // An amount that is no number can only be damage: treat it as a failed hash.
    if (!coins || !gems) {
        dropBackup();
        return;
    }
    if (*coins > 0 || *gems > 0) {
        if (!CheckSensitiveValidity(coinsText + gemsText, stored.GetString(FastBackupHashKey), *this,
                                    "FastCollectiblesRestore", false)) {
            dropBackup();
            return;
        }
    }
    SoftCurrency = std::max(SoftCurrency, *coins);
    HardCurrency = std::max(HardCurrency, *gems);
    if (CollectibleChest)
        CollectibleChest->collectibles = std::max(CollectibleChest->collectibles, stored.GetInt(FastBackupRingsKey));
    dropBackup();
}

bool GamePlayer::CheckSensitiveValidity(const std::string& text, const std::string& hash, GamePlayer& gp,
                                        std::string_view context, bool setControl) {
    const GameSettings& settings = Game::settings();
    if ((hash.empty() && SortsAfter(DontRequireCheckIfOlderThan, gp.ProcessedVersion)) ||
        (settings.CNVersion && settings.CNVersionReview)) {
        engine::Log::Info("profile", "Skipping Check Sensitivy Validity");
        return true;
    }
    const std::string computed = Compression::Md5Sum(text);
    if (computed == hash) return true;
    if (setControl) {
        gp.InControl = false;
        engine::Log::Warning("profile", "Sensitivity check: {} ({}) {} ({})!=({})", gp.Name, gp.CloudKitID, context,
                             computed, hash);
        if (Game::isDebugBuild()) engine::Log::Error("profile", "NOT InControl because: CheckSensitiveValidity");
        // Played on, but shut out of what it could spoil for others: the player is told why.
        savetrouble::Note(SaveTrouble::Edited);
    }
    return false;
}

std::shared_ptr<GamePlayer> GamePlayer::ReadStored(const std::string& text, const std::string& id,
                                                   std::string_view source) {
    try {
        return FromJson(text);
    } catch (const std::exception& error) {
        // The text stays readable for support under its own key: the next save overwrites the profile key.
        const std::string backupKey = Key(BackupKey, id) + "|unreadable";
        StoredSettings().SetString(backupKey, text);
        FlushStoredSettings("The unreadable profile's backup");
        engine::Log::Error("profile", "The {} profile cannot be read ({}); it is kept as \"{}\" and a new one starts",
                           source, error.what(), backupKey);
        savetrouble::Note(SaveTrouble::Unreadable);
        return nullptr;
    }
}

void GamePlayer::MergeVersions(GamePlayer& profile) {
    profile.ProcessedVersion = MergeProcessedVersion(profile.ProcessedVersion);
    profile.LastAppVersion = MergeAppVersion(profile.LastAppVersion);
}

std::shared_ptr<GamePlayer> GamePlayer::LoadOrCreate(std::string id) {
    const engine::KeyValueStore& stored = StoredSettings();
    // The damaged file is kept beside the empty store that replaced it: the player starts anew and must hear why.
    if (stored.WasDamaged()) savetrouble::Note(SaveTrouble::Unreadable);
    if (id.empty()) id = stored.GetString(LastProfileKey);
    if (!id.empty() && !stored.HasKey(Key(ProfileKey, id))) id.clear();
    return LoadOrCreateAccount(id);
}

std::shared_ptr<GamePlayer> GamePlayer::LoadOrCreateAccount(const std::string& id) {
    engine::KeyValueStore& stored = StoredSettings();
    if (!stored.HasKey(Key(ProfileKey, id))) return CreateNew();
    const std::string text = stored.GetString(Key(ProfileKey, id));
    std::shared_ptr<GamePlayer> profile = ReadStored(text, id, "stored");
    if (!profile) return CreateNew();
    if (IsOldVersion(*profile)) {
        BackupSave(*profile);
        // Its hashes stay empty, so that the next save replaces the old text.
        profile = CreateNew();
    } else {
        CheckSensitiveValidity(text, stored.GetString(Key(HashKey, id)), *profile, "LoadOrCreate", true);
        profile->LastSaveHash = profile->LastCloudSaveHash = profile->ChangeHash();
    }
    profile->ConsistencyCheck();
    profile->SortOwnedCards();
    profile->FillInEmptyChests();
    profile->FillInEmptyData();
    MergeVersions(*profile);
    profile->SetWelcomeBack();
    if (!profile->CloudKitID.empty()) engine::Log::Info("profile", "CloudID:\t\t{}", profile->CloudKitID);
    return profile;
}

std::shared_ptr<GamePlayer> GamePlayer::LoadOrCreate(const std::vector<uint8_t>& data) {
    std::shared_ptr<GamePlayer> profile;
    std::string text;
    try {
        text = Compression::DeCompressString(data);
        profile = FromJson(text);
    } catch (const std::exception& error) {
        // A new profile loses every merge against a played one, but it may still replace the cloud copy later: keep
        // what arrived, as text when it inflated and as base64 when it did not.
        const std::string backupKey = std::string(BackupKey) + "cloud|unreadable";
        StoredSettings().SetString(backupKey, text.empty() ? engine::Base64Encode(data) : text);
        FlushStoredSettings("The unreadable cloud profile's backup");
        engine::Log::Error("profile",
                           "The cloud profile cannot be read ({}); it is kept as \"{}\" and a new one starts",
                           error.what(), backupKey);
        return CreateNew();
    }
    if (IsOldVersion(*profile)) {
        BackupSave(*profile);
        profile = CreateNew();
    }
    profile->ConsistencyCheck();
    MergeVersions(*profile);
    profile->ConsistencyCheck();
    profile->SortOwnedCards();
    profile->FillInEmptyChests();
    profile->FillInEmptyData();
    // A copy that never saw an economy change keeps its never-seen clock: stamped with the time it arrived, it would
    // be newer than the local copy read a moment earlier and win a merge of equal counters by that alone, dropping
    // what was credited here since its push (a race result collected just before the game was killed).
    if (profile->HighestNow != NeverSeen) profile->SetWelcomeBack();
    return profile;
}

void GamePlayer::SetWelcomeBack() {
    if (HighestNow == NeverSeen) {
        HighestNow = Game::CorrectedNow().ToBinary();
        return;
    }
    if (!Game::WelcomeBack || !IsMonthSinceLastWelcomeBack()) return;
    const std::optional<engine::Date> lastSeen = engine::Date::FromBinary(HighestNow);
    if (!lastSeen) return;
    const double away = (Now(false) - *lastSeen).TotalMinutes();
    const double needed = Game::isDebugBuild() ? WelcomeBackDays : WelcomeBackDays * 24.0 * 60.0;
    if (away >= needed) WelcomeBack = true;
}

bool GamePlayer::IsMonthSinceLastWelcomeBack() const {
    if (LastWelcomeBack == 0) return true;
    const std::optional<engine::Date> last = engine::Date::FromBinary(LastWelcomeBack);
    if (!last) return false;
    const engine::TimeSpan since = Now(true) - *last;
    if (Game::isDebugBuild()) return since.TotalMinutes() > DebugWelcomeBackRepeatMinutes;
    return since.TotalDays() > WelcomeBackRepeatDays;
}

bool GamePlayer::HasSave() {
    const engine::KeyValueStore& stored = StoredSettings();
    std::string id = stored.GetString(LastProfileKey);
    if (!id.empty() && !stored.HasKey(Key(ProfileKey, id))) id.clear();
    return stored.HasKey(Key(ProfileKey, id));
}

void GamePlayer::BackupSave(const GamePlayer& gp) {
    StoredSettings().SetString(Key(BackupKey, gp.CloudKitID) + "|" + gp.ProcessedVersion, gp.ToJson());
    if (FlushStoredSettings("The old profile's backup")) engine::Log::Info("profile", "Backed Up Save");
}

bool GamePlayer::IsOldVersion(const GamePlayer& gp) {
    return engine::CompareVersionText(gp.ProcessedVersion, ResetAccountIfOlderThan) < 0;
}

std::string GamePlayer::MergeProcessedVersion(const std::string& current) {
    if (current.empty() || !SortsAfter(current, Version)) return std::string(Version);
    return current;
}

std::string GamePlayer::MergeAppVersion(const std::string& current) {
    std::string app = AppVersion();
    if (current.empty() || !SortsAfter(current, app)) return app;
    return current;
}
