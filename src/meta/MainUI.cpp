/*
 * Runs the hub's main screen, from taking the profile and binding the pages to keeping chests,
 * offers and rewards current. OnFirstFrame calls TakeProfile and then starts StartUpCo, which
 * binds the pages in a fixed order, scrolls to the wanted one and brings up its popups in turn.
 * Afterwards Assign redraws the main page from the profile, Tick refreshes the parts that depend
 * on the clock, and OnFrame hands out waiting rewards. Game::gamePlayer is the state they share;
 * it can be replaced while a routine waits, so routines read it again after a wait where that
 * matters.
 */
#include "meta/MainUI.h"
#include "raceui/league/LeagueWidgetUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "core/LoadingUI.h"
#include "core/SceneReadyMarker.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Templates.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "garage/ChestItem.h"
#include "garage/PopupChestDetail.h"
#include "garage/PopupRevealSummary.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "meta/BottomBarUI.h"
#include "meta/PopupIDVerification.h"
#include "meta/PopupRevealCard.h"
#include "meta/TopBarUI.h"
#include "meta/TutorialHelper.h"
#include "model/AuctionManager.h"
#include "model/Card.h"
#include "model/Chest.h"
#include "model/LeagueProgress.h"
#include "model/MilestoneConfig.h"
#include "model/PartInstance.h"
#include "model/RewardPresentation.h"
#include "model/SeasonData.h"
#include "model/SpecialEffect.h"
#include "model/SpecialOffers.h"
#include "model/SpecialReward.h"
#include "model/TrophyHuntReward.h"
#include "model/TrophyHuntSettings.h"
#include "net/CloudKit.h"
#include "net/UAEvents.h"
#include "profile/GamePlayer.h"
#include "profile/LowImportantData.h"
#include "profile/SaveTrouble.h"
#include "raceui/league/LeagueWidgetAnimationHelper.h"
#include "raceui/league/PopupZoneList.h"
#include "shop/PopupPlateSelection.h"
#include "shop/PopupSpecialOffer.h"
#include "shop/PopupSpecialReward.h"
#include "shop/PopupToday.h"
#include "shop/PopupTrophyHunt.h"
#include "shop/PopupWelcomeBack.h"
#include "shop/RewardUIHelper.h"
#include "shop/TrophyHuntButton.h"
#include "social/PopupFriendList.h"
#include "social/PopupLeaderboard.h"
#include "social/SocialPageUI.h"
#include "support/PopupSettings.h"
#include "ui/CodeExtensions.h"
#include "ui/ColorSet.h"
#include "ui/FlickerEffect.h"
#include "ui/LHelp.h"
#include "ui/PopupSystem.h"
#include "ui/SinkEffect.h"
#include "ui/SpriteSet.h"
#include "ui/StringLists.h"
#include "ui/ToastSystem.h"
#include "ui/UIAnim.h"
#include "ui/WidgetLinks.h"
#include "ui/effects/UIHighlightable.h"
#include "ui/pages/HSnapSwiping.h"
#include "ui/plates/NamePlate.h"

// The shop and garage pages come with their own part of the game; the start-up binds them once they are built.
#if __has_include("shop/ShopUI.h") && __has_include("garage/DeckUI.h")
#include "garage/DeckUI.h"
#include "shop/ShopUI.h"
// Decided at compile time by whether both headers exist. Without them the shop and garage steps of
// the start-up are compiled out and the rest runs unchanged.
#define SKARVOLE_HAS_SHOP_AND_GARAGE_PAGES 1
#endif

#include <boost/describe/enum_to_string.hpp>

#include <algorithm>
#include <cmath>

COMPONENT(MainUI, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(CloudSaveStates), OPTIONAL(startPage), OPTIONAL(LeagueName), OPTIONAL(LeagueNumber),
                 OPTIONAL(TrophyCountText), OPTIONAL(LeagueListBadgeText), OPTIONAL(LeagueIcon), OPTIONAL(LeagueBG),
                 OPTIONAL(LeagueProgressionSlider), OPTIONAL(LeagueProgressionTextEffect), OPTIONAL(InfoBadgeNormal),
                 OPTIONAL(InfoBadgeHighlight), OPTIONAL(LeagueListBadge), OPTIONAL(ThrophyTarget),
                 OPTIONAL(LeagueWidgetPlace), OPTIONAL(leagueWidget), OPTIONAL(PlayerNameParent), OPTIONAL(PlateBadge),
                 OPTIONAL(PlateBadgeText), OPTIONAL(Slots), OPTIONAL(FreeChest), OPTIONAL(FreeChestNextInGroup),
                 OPTIONAL(FreeChestTimeText), OPTIONAL(FreeChestOpenNowText), OPTIONAL(FreeChestIcons),
                 OPTIONAL(FreeChestFrame), OPTIONAL(FreeChestFrameReady), OPTIONAL(ReadyChestSprite),
                 OPTIONAL(NonReadyChestSprite), OPTIONAL(SpecialOfferObject), OPTIONAL(SpecialOfferSlider),
                 OPTIONAL(SpecialOfferTimeText), OPTIONAL(ProgressChanger), OPTIONAL(ProgresChangerText),
                 OPTIONAL(LeagueColors), OPTIONAL(TrophyHuntButton), OPTIONAL(NextMilestone),
                 OPTIONAL(NextMilestoneReady), OPTIONAL(NextMilestoneReward), OPTIONAL(NextMilestoneText),
                 OPTIONAL(NextMilestoneHL)),
          HANDLERS(OnFreeChest, OnSpecialOffer, OnTrophies, OnSettings, OnZone, ChangeName, OnCloudSaveOff,
                   OnCloudSaveProcessing, OnCloudSaveSaved, PlusProgress, MinusProgress, PlusRace, MinusRace,
                   RecorderRace));

// Static, so the state outlives a single screen; OnFirstFrame shows it again on a newly built one.
MainUI::CloudState MainUI::cloudState = MainUI::CloudState::Off;
// Kept for the whole run of the program, so coming back to the hub does not open the verification
// page a second time.
bool MainUI::DidSignupPage = false;
// Below 0 until the first start-up gets through its bindings; later visits to the hub leave the
// value alone.
float MainUI::FirstReady = -1;

namespace {

/// The hub's template, and its file among the assets.
constexpr const char* HubTemplate = "Game";
// Has to name the same template as HubTemplate: OnCreate looks for this file and then spawns by
// the other name.
constexpr const char* HubTemplateFile = "templates/Game";
constexpr const char* MetaPlaylist = "MetaGame";
constexpr float PlaylistFadeSeconds = 0.1f;
constexpr float AfterReadyWait = 0.2f;
constexpr const char* WelcomePlate = "02_Welcome";
constexpr const char* SuccessfulStartKey = "SuccessfulStart";
constexpr const char* ChallengePage = "ChallengePage";
/// Seconds between two looks at the pending rewards.
constexpr float RewardCheckSeconds = 0.1f;
/// Canvas units between the debug row and the league widget under it.
constexpr float ProgressChangerSpacing = 8.0f;
/// Seconds a reward postponement adds beyond what was asked.
constexpr float RewardDelayMargin = 0.1f;
/// A league bar whose two ends would meet keeps this much range.
constexpr float LeastTrophyRange = 0.1f;
/// Scroll time that makes the pager take its own.
constexpr float PagerScrollTime = -1;
/// Sign-in attempts the cloud dialog's retry makes before it gives up.
constexpr int CloudRetries = 10;

/// A kept profile looks the season up again only when it has none, or its server season has no ladder here.
bool SeasonNeedsRefresh(const GamePlayer& player) {
    // A season with ID 0 counts as no season.
    if (!player.ActiveSeason || player.ActiveSeason->ID == 0) return true;
    const uint32_t remote = player.RemoteSeason ? player.RemoteSeason->ID : 0;
    return TrophyHuntWeek::GetCurrentWeek(remote) == nullptr;
}

host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

std::string Text(std::string_view key) {
    return ui::widgetlinks::LocalizedText(key);
}

// The name is used as a key: "League_" plus the name gives the title's text, and the name alone
// picks the icon and the gradient. A value outside the enum falls back to League1.
std::string LeagueEnumName(schema::MetaGame::League league) {
    return boost::describe::enum_to_string(league, "League1");
}

/// Runs one assignment of the start-up; a failure is raised again a frame later and the next one still runs.
template <class Action>
void Guarded(Action action) {
    // Only exceptions derived from std::exception are held back; anything else still ends the
    // start-up.
    try {
        action();
    } catch (const std::exception& error) {
        LHelp::ThrowExceptionLater(error);
    }
}

bool PopupShowing() {
    return ui::widgetlinks::IsAnyPopupOpen();
}

void SetShown(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

/// The main page's texts are optional: a screen without one of them shows the rest.
void SetTextOf(const engine::Ref<engine::Text>& text, std::string_view content) {
    if (text) CodeExtensions::SetText(text.Get(), content);
}

template <class T>
void SetShownOf(const engine::Ref<T>& component, bool shown) {
    if (component) component->GetObject().SetActive(shown);
}

/// The meta screen's way of handing out rewards: a chest opens into the reveal, an item into the special-reward
/// popup, and currencies land in the top bar.
class MetaRewardPresentation final : public RewardPresentation {
public:
    // The arguments are ignored and the top bar is bound to the profile again, so it shows
    // whatever amounts the profile holds at that moment.
    void FlyCurrency(RewardUIHelper&, Currency, int64_t, int64_t, int) override {
        ui::Singleton<TopBarUI>::DoIfNotNull([](TopBarUI& bar) { bar.Assign(Game::gamePlayer); });
    }
    void RevealChest(std::shared_ptr<Chest> chest, bool hunt) override {
        if (!chest || !Game::gamePlayer) return;
        // The reveal gets its own copies, so what it does to its cards does not reach the ones
        // Open() returned.
        std::vector<std::shared_ptr<Card>> cards;
        for (const std::shared_ptr<Card>& card : chest->Open())
            if (card) cards.push_back(std::make_shared<Card>(*card));
        // The other popups are closed only when there is a reveal popup to take their place.
        if (ui::Singleton<PopupRevealCard>::Instance()) PopupSystem::HideAllPopupsEverywhere();
        PopupRevealCard::Reveal(chest->type, std::move(cards), {});
        if (hunt) PopupTrophyHunt::ReopenWhenClear();
    }
    void ShowItemReward(std::shared_ptr<TrophyHuntReward> reward, bool hunt) override {
        // A trophy-hunt reward shows on its own; the hunt comes back once it is closed.
        if (hunt) PopupSystem::HideAllPopupsEverywhere();
        ui::Singleton<PopupSpecialReward>::DoIfNotNull([&](PopupSpecialReward& popup) {
            popup.Assign(reward);
            popup.popup.Show();
        });
        if (hunt) PopupTrophyHunt::ReopenWhenClear();
    }
};

} // namespace

// ---- Lifecycle ----

MainUI::MainUI() = default;
MainUI::~MainUI() = default;

void MainUI::OnCreate() {
    ui::MPBehaviour<GamePlayer>::OnCreate();
    // The installed pointer does not own the object; this screen does. OnRemoved therefore has to
    // take it back before the screen goes.
    presentation = std::make_unique<MetaRewardPresentation>();
    RewardPresentation::Install(presentation.get());
    // The league widget's animations find the page's displays through this shared record, so they
    // need no reference to the page itself.
    LeagueWidgetAnimationHelper::RewardDisplays& displays = LeagueWidgetAnimationHelper::displays;
    displays.ThrophyTarget = ThrophyTarget;
    displays.TrophyCountText = TrophyCountText;
    displays.LeagueProgressionSlider = LeagueProgressionSlider;
    if (::TrophyHuntButton* hunt = TrophyHuntButton.Get()) {
        displays.TrophyHuntCount = hunt->Count;
        displays.TrophyHuntCountText = hunt->CountText;
    }
    // The pagers and popups of the toolkit ask for a new look at the hand through this link.
    ui::widgetlinks::TutorialApply = [] { TutorialHelper::Apply(); };
    // A meta scene opened on its own, without the first scene's loader, makes the hub itself.
    if (ui::Singleton<Game>::Instance().Get()) return;
    engine::World& world = engine::World::Current();
    engine::Templates* templates = world.Get<engine::Templates>();
    engine::Assets* assets = world.Get<engine::Assets>();
    // Without the template file the screen carries on without a hub, which is why later code
    // reaches it through DoIfNotNull.
    if (templates && assets && assets->Exists(HubTemplateFile, ".yaml")) templates->Spawn(HubTemplate);
}

void MainUI::OnRemoved() {
    // Clears the link only if it still points here. A following screen may have installed its own
    // presentation already, and that one must stay.
    if (RewardPresentation::Current() == presentation.get()) RewardPresentation::Install(nullptr);
    ui::MPBehaviour<GamePlayer>::OnRemoved();
}

void MainUI::OnFirstFrame() {
    SetCloudState(cloudState);
    // Has to come before the start-up routine, which copies Game::gamePlayer once and binds the
    // pages to that copy.
    TakeProfile();
    StartRoutine(StartUpCo(""));
}

void MainUI::TakeProfile() {
    // The profile lives in the stored settings; a world without them (a screen test) plays without one.
    if (!engine::World::Current().Get<engine::KeyValueStore>()) return;
    // Coming back from a race finds the profile still in memory, so the load, the group and the
    // session event belong to the first visit only.
    if (!Game::gamePlayer) {
        // The start filled the game data before the tutorial race was driven: a new profile takes the coins that
        // race collected.
        GamePlayer::gameData.TutorialCollectedCoins = LoadingUI::TutorialCollectedCoins;
        Game::gamePlayer = GamePlayer::LoadOrCreate("");
        // A save that could not be read is told of once the start-up's dialogs can show.
        savetrouble::TellWaiting();
        // A group of -1 means that none has been given yet. The profile then takes the temporary
        // group and the event reports it; a profile that already carries a group is left as it is.
        if (Game::gamePlayer->ABGrp == -1.0f) {
            Game::An(Game::ABTestGroup, Game::AnalyticsParameters{{"group", double(Game::TempABGroup)}});
            Game::gamePlayer->ABGrp = Game::TempABGroup;
        }
        SeasonData::UpdateSeasonInfo();
        SessionAnalytics();
    } else if (SeasonNeedsRefresh(*Game::gamePlayer)) {
        SeasonData::UpdateSeasonInfo();
    }
    if (Game::localization) Game::RefreshLanguage();
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.Assign(Game::gamePlayer); });
}

void MainUI::SessionAnalytics() {
    GamePlayer* player = Game::gamePlayer.get();
    LowImportantData* record = Game::lowImportantData.get();
    if (!player || !record) return;
    const engine::Date now = GamePlayer::Now(true);
    // Stays 0 at the first login and when the stored date cannot be read, so the event then
    // reports no time away.
    int64_t offset = 0;
    if (record->LastLogin != 0)
        if (const std::optional<engine::Date> last = engine::Date::FromBinary(record->LastLogin))
            offset = int64_t((now - *last).TotalSeconds());
    // Without any request the rate counts as 1, which also avoids dividing by zero. With 3
    // successes in 4 requests it is 0.75.
    const double fillRate =
        record->AdRequests <= 0 ? 1.0 : double(float(record->AdRequestsSuccessful) / float(record->AdRequests));
    Game::An(Game::StartUp, Game::AnalyticsParameters{{"chests", double(player->NormalChests.size())},
                                                      {"races", double(record->SessionRaces)},
                                                      {"timeoffset", double(offset)},
                                                      {"fillrate", fillRate}});
    // The counters are cleared after the event has taken them and are saved at once; otherwise the
    // next start would report the same races and requests again.
    record->SessionRaces = 0;
    record->AdRequests = 0;
    record->AdRequestsSuccessful = 0;
    record->LastLogin = now.ToBinary();
    record->Save();
}

// The name is taken by value because the routine outlives the call: a reference could dangle after
// the first wait.
engine::Routine MainUI::StartUpCo(std::string pageName) {
    startPage = pageName;
    co_await engine::NextFrame{};

    if (engine::AudioSystem* audio = engine::World::Current().Get<engine::AudioSystem>()) audio->StopAllSounds();
    // Held for the whole routine, so the profile stays alive across the waits. It remains the one
    // seen here even if another account takes over meanwhile.
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
#ifdef SKARVOLE_HAS_SHOP_AND_GARAGE_PAGES
    Guarded([&] { ui::Singleton<ShopUI>::DoIfNotNull([&](ShopUI& shop) { shop.Assign(player); }); });
#endif
    Guarded([&] { ui::Singleton<TopBarUI>::DoIfNotNull([&](TopBarUI& bar) { bar.Assign(player); }); });
#ifdef SKARVOLE_HAS_SHOP_AND_GARAGE_PAGES
    Guarded([&] { ui::Singleton<DeckUI>::DoIfNotNull([&](DeckUI& deck) { deck.Assign(player); }); });
#endif
    Guarded([&] { Assign(player); });
    // Comes after the shop and the main page because the tabs' badges ask both: the shop for
    // active deals, the main page for its milestone badge.
    Guarded([&] { ui::Singleton<BottomBarUI>::DoIfNotNull([&](BottomBarUI& bar) { bar.Assign(player); }); });
    Guarded([] { SocialPageUI::Refresh(); });
    Guarded([&] {
        ui::Singleton<AuctionManager>::DoIfNotNull([&](AuctionManager& auctions) { auctions.Assign(player); });
    });

    if (engine::AudioSystem* audio = engine::World::Current().Get<engine::AudioSystem>()) {
        if (audio->Music().Has(MetaPlaylist)) audio->Music().Start(MetaPlaylist);
        audio->Music().FadeAll(1.0f, PlaylistFadeSeconds);
    }
    if (player) Guarded([] { Game::NotifyFixingCars(); });
    // Goes up only after each page has had its assignment, whether or not one of them failed.
    Game::Ready = true;
    co_await engine::NextFrame{};

    if (FirstReady < 0) FirstReady = engine::Time::RealTimeSinceStartup();
    // After a challenge race the hub opens on the challenges, unless the caller asked for another
    // page.
    if (LoadingUI::Mode == LoadingUI::GameMode::CHALLENGE && startPage.empty()) startPage = ChallengePage;
    if (!startPage.empty()) {
        co_await engine::NextFrame{};
        HSnapSwiping::DoOnMain(
            [page = startPage](HSnapSwiping& pager) { pager.ScrollTo(page, PagerScrollTime, true); });
    }
    startPage.clear();
    // The promotion popup below must not open over a moving pager. The pager is looked up anew
    // each time, since it may disappear during the wait.
    while (HSnapSwiping::MainInstance() && HSnapSwiping::MainInstance()->IsScrolling())
        co_await engine::NextFrame{};

    // Compares the stored league with the current one: a stored 3 and a current 4 bring up the
    // promotion.
    if (player && player->NeedToSeeLeagueAnimation < player->League()) ShowPromotion();

    ui::Singleton<SceneReadyMarker>::DoIfNotNull([](SceneReadyMarker& marker) { marker.Ready = true; });
    PopupFriendList::CNGeoLocation();
    UAEvents::Update();
    engine::Log::Info("MainUI", "Time since startup: {}", engine::Time::RealTimeSinceStartup());
    co_await engine::Seconds(AfterReadyWait);

    FlickerEffect::FlickerHierarchy(GetObject());
    if (player) player->AddPlateToUnlock(WelcomePlate);
    // Written only once the start-up has come this far, and flushed at once, so the flag does not
    // wait for some later save.
    if (engine::KeyValueStore* store = engine::World::Current().Get<engine::KeyValueStore>()) {
        store->SetInt(SuccessfulStartKey, 1);
        store->Flush();
    }
    // A link the game was opened with, or a code the player copied, is answered once the screen stands.
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.ProcessSchema(""); });

    host::Host* host = TheHost();
    // Automatic logging starts when consent is stored, when the player is outside the EU, or in
    // the Chinese edition. Otherwise the consent dialog runs as a routine of its own, and the
    // start-up goes on without waiting for its answer.
    if (player && (player->GDPR || !Game::IsEUCountry() || Game::settings().CNVersion)) {
        if (host && host->AppEvents.IsInitialized()) host->AppEvents.SetAutoLogging(true);
    } else if (player) {
        StartRoutine(GDPR());
    }

    // Goes before the popups below, so an opening that was cut short is shown first. They wait
    // until no popup is open.
    ResumeOpening();
    ProfileRequests();

    if (PopupToday::ShouldBeShown()) {
        while (PopupShowing())
            co_await engine::NextFrame{};
        ui::Singleton<PopupToday>::DoIfNotNull([](PopupToday& today) { today.popup.Show(); });
        PopupToday::SetShown();
    }

    // Needs all three: the verification applies, this is the review build, and the page has not
    // been shown in this run.
    if (PopupIDVerification::ShouldHaveVerification() && Game::settings().CNVersionReview && !DidSignupPage) {
        while (PopupShowing() || !Game::gamePlayer)
            co_await engine::NextFrame{};
        // Set before the page opens, so a second start-up cannot get past the check above.
        DidSignupPage = true;
        ShowVerification();
    }

    // Awaited one after the other: the welcome-back popup comes only after the last auction reward
    // has been handed out.
    co_await CreditAuctions();
    co_await PopupWelcomeBack::Show();

    if (host)
        host->Words.SetSimpleCheck(Game::localization &&
                                   Game::localization->Language() == schema::Localization::Chinese);
}

engine::Routine MainUI::CreditAuctions() {
    // The lock lives in the routine's frame as well, so that it outlives a screen removed while it waits.
    const std::shared_ptr<std::mutex> lock = _sync;
    const std::lock_guard<std::mutex> held(*lock);
    std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) co_return;
    // All gems are added and the list is emptied before the views are told. Entries of 50 and 20
    // give one notification with 70 more, and a second pass finds nothing left to add.
    if (!player->auctionGems.empty()) {
        for (int32_t gems : player->auctionGems)
            player->HardCurrency += gems;
        player->auctionGems.clear();
        NotifyChange(player);
    }
    // Game::gamePlayer is read on each turn instead of the local copy, because another account may
    // have taken over while the loop waited.
    while (Game::gamePlayer && !Game::gamePlayer->auctionRewards.empty()) {
        while (PopupShowing() || !Game::gamePlayer)
            co_await engine::NextFrame{};
        player = Game::gamePlayer;
        // The auction page may have handed the reward out while this waited for the popup to close.
        if (player->auctionRewards.empty()) break;
        const std::shared_ptr<SpecialReward> reward = player->auctionRewards.front();
        // Taken off the list before it is granted, so the same entry cannot be granted again by
        // code that runs during the grant. An entry that is null or does not convert is simply
        // dropped.
        player->auctionRewards.erase(player->auctionRewards.begin());
        if (reward)
            if (const std::shared_ptr<TrophyHuntReward> granted = reward->ToTHR()) granted->Reward(nullptr, false);
        NotifyChange(player);
        // Gives a popup opened by this reward a frame to appear; the next turn then waits until it
        // has closed.
        co_await engine::NextFrame{};
    }
}

engine::Routine MainUI::GDPR() {
    // Only one system dialog is shown at a time, so this waits for its turn.
    while (CloudKit::CheckHasPopup())
        co_await engine::NextFrame{};
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) co_return;
    bool accepted = false;
    engine::Routine dialog =
        bridge->SystemPopup(CloudKit::InformationalAlertStyle, Text("GDPRTITLE"), Text("GDPRDESC"), Text("GDPRACCEPT"),
                            Text("PRIVACYPOLICIES"), "", "", "", nullptr, false);
    // The dialog is stepped by hand to get at its answer. The outer optional is empty while there
    // is no value of that type, the inner one while the value holds no answer; only a number above
    // 0 counts as consent.
    while (dialog.Step()) {
        if (const std::optional<std::optional<int>> result = dialog.Value<std::optional<int>>(); result && *result)
            accepted = **result > 0;
        co_await engine::NextFrame{};
    }
    // Read after the dialog, since the profile may have changed while it was open. The consent
    // goes to the account that is current now.
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    host::Host* host = TheHost();
    if (accepted) {
        if (!player) co_return;
        player->GDPR = true;
        if (host) {
            host->AppEvents.SetAutoLogging(true);
            host->AppEvents.ActivateApp();
        }
        NotifyChange(player);
        co_return;
    }
    if (host) host->Links.Open(Text("POLICIES_URL"));
    // The game cannot be played without consent: the dialog comes back until it is given.
    StartRoutine(GDPR());
}

void MainUI::ProfileRequests() {
    GamePlayer* player = Game::gamePlayer.get();
    if (!player || !Game::ProfileRequests) return;
    for (const ui::StringIntList::StringInt& entry : Game::ProfileRequests->list) {
        // An entry counts when it names this account and its number is above the last one
        // answered. With 2 stored, an entry of 3 sends one report and stores 3, so the same entry
        // is passed over next time.
        if (entry.str != player->CloudKitID || entry.num <= player->ProfileRequests) continue;
        player->ProfileRequests = entry.num;
        PopupSettings::Report("👤 Player profile: " + player->Name + " (" + player->CloudKitID + ")", false);
        return;
    }
}

void MainUI::OnFrame() {
    // The timer counts up to the check interval and starts again. DelayReward pushes it below
    // zero, which makes the climb longer.
    if (RewardTimer < RewardCheckSeconds) {
        RewardTimer += engine::Time::DeltaTime();
    } else {
        RewardTimer = 0;
        ShowPendingReward();
    }
    // A released pointer may have changed what is on screen, so the tutorial's hand is placed
    // again.
    if (engine::Input::Of(engine::World::Current()).PointerUp()) TutorialHelper::Apply();
}

void MainUI::DelayReward(float seconds) {
    // A delay of 2 seconds sets the timer to -2.1, so the next look comes once it has climbed back
    // to 0.1. The minimum keeps a longer delay that is already running: a timer at -5 stays at -5.
    RewardTimer = std::min(-RewardDelayMargin - seconds, RewardTimer);
}

void MainUI::SetCloudState(CloudState state) {
    cloudState = state;
    // The objects must stand in the order of the CloudState values, as the position alone decides
    // which one is shown.
    for (size_t index = 0; index < CloudSaveStates.size(); ++index)
        SetShown(CloudSaveStates[index], int(index) == int(state));
}

bool MainUI::IsChineseStoreBuild() {
    const GameSettings& settings = Game::settings();
    return settings.CNVersion && settings.CNVersionWithIAP && host::Platform::IsAndroid();
}

// `title` is a text key and `text` is already translated. Both are taken by value because the
// caller's strings are gone before the dialog closes.
engine::Routine MainUI::CloudDialog(int style, std::string title, std::string text) {
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) co_return;
    co_await bridge->SystemPopup(CloudKit::AlertStyle(style), Text(title), text, Text("CLOSE"), "", "", "", "", nullptr,
                                 false);
}

// The bridge is fetched again once the answer arrives, as it may have been removed while the
// dialog stood open.
engine::Routine MainUI::CloudSaveOffWithRetry() {
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) co_return;
    engine::Routine dialog =
        bridge->SystemPopup(CloudKit::WarningAlertStyle, Text("CLOUDSAVE_ANDROID"),
                            Text("ACCOUNTRESTORATION_ANDROID") + "\n" + Text("CLOUDSAVE_OFF_ANDROID"),
                            Text("CLOUDSAVERETRY"), Text("CLOSE"), "", "", "", nullptr, false);
    while (dialog.Step()) {
        if (const std::optional<std::optional<int>> result = dialog.Value<std::optional<int>>(); result && *result)
            if (**result > 0)
                if (CloudKit* alive = CloudKit::Instance().Get()) alive->StartCloudKit(CloudRetries);
        co_await engine::NextFrame{};
    }
}

void MainUI::OnCloudTap(CloudState tapped) {
    // The Chinese store build shows no cloud dialog: a tap opens the verification page in the
    // review build and does nothing otherwise.
    if (IsChineseStoreBuild()) {
        if (Game::settings().CNVersionReview) ShowVerification();
        return;
    }
    const bool iPhone = host::Platform::IsIPhone();
    // Picks the set of texts: the title's key is "CLOUDSAVE" on an iPhone and "CLOUDSAVE_ANDROID"
    // elsewhere.
    const std::string suffix = iPhone ? "" : "_ANDROID";
    const std::string title = "CLOUDSAVE" + suffix;
    const std::string intro = Text("ACCOUNTRESTORATION" + suffix) + "\n";
    switch (tapped) {
    case CloudState::Off:
        // Only the dialog used away from the iPhone offers a retry button.
        if (iPhone)
            StartRoutine(CloudDialog(CloudKit::WarningAlertStyle, title, intro + Text("CLOUDSAVE_OFF")));
        else
            StartRoutine(CloudSaveOffWithRetry());
        return;
    case CloudState::Processing:
        StartRoutine(
            CloudDialog(CloudKit::InformationalAlertStyle, title, intro + Text("CLOUDSAVE_PROCESSING" + suffix)));
        return;
    case CloudState::Saved:
        StartRoutine(
            CloudDialog(CloudKit::InformationalAlertStyle, title, intro + Text("TOAST_CLOUDSAVE_SAVED" + suffix)));
        return;
    }
}

void MainUI::OnCloudSaveOff() {
    OnCloudTap(CloudState::Off);
}

void MainUI::OnCloudSaveProcessing() {
    OnCloudTap(CloudState::Processing);
}

void MainUI::OnCloudSaveSaved() {
    OnCloudTap(CloudState::Saved);
}

void MainUI::ShowVerification() {
    ui::Singleton<PopupIDVerification>::DoIfNotNull([](PopupIDVerification& page) {
        page.Assign(std::string(PopupIDVerification::LoginPage));
        page.popup.Show();
    });
}

// Opens the same list as OnZone, but calls SetAnimFromPrev before binding it.
void MainUI::ShowPromotion() {
    PopupSystem::HideAllPopupsEverywhere();
    ui::Singleton<PopupZoneList>::DoIfNotNull([](PopupZoneList& list) {
        if (!Game::metaGame || !Game::metaGame->_Progress) return;
        list.SetAnimFromPrev();
        list.Assign(Game::metaGame->_Progress);
        list.popup.Show();
    });
}

void MainUI::ResumeOpening() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    // An opening of coins or gems alone is resumed too: every item not yet credited comes back.
    const bool pending = !player->OpeningCards.empty() || !player->OpeningParts.empty() || player->OpeningSC > 0 ||
                         player->OpeningHC > 0;
    if (!pending) {
        PopupRevealSummary::ShowSummary(false);
        return;
    }
    // Cards are copied for the reveal, so the profile's own entries stay as they are until the
    // opening is credited.
    std::vector<std::shared_ptr<Card>> cards;
    for (const std::shared_ptr<Card>& card : player->OpeningCards)
        if (card) cards.push_back(std::make_shared<Card>(*card));
    // Gems and coins travel as cards that carry only an amount. Both go in at the front, gems
    // first, so coins end up leading: 100 coins, 5 gems and two cards give coins, gems, card,
    // card.
    if (player->OpeningHC > 0) {
        auto gems = std::make_shared<Card>();
        gems->HC = player->OpeningHC;
        cards.insert(cards.begin(), gems);
    }
    if (player->OpeningSC > 0) {
        auto coins = std::make_shared<Card>();
        coins->SC = player->OpeningSC;
        cards.insert(cards.begin(), coins);
    }
    PopupRevealCard::Reveal(player->OpeningChest, std::move(cards), player->OpeningParts);
}

void MainUI::ShowPendingReward() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // One reward per look and never over an open popup; the rest wait in the list for later looks.
    if (!player || player->UnprocessedRewards.empty() || PopupShowing()) return;
    PopupSpecialReward* popup = ui::Singleton<PopupSpecialReward>::Instance().Get();
    // Leaves before the list is touched, so a screen without this popup does not lose the reward.
    if (!popup) return;
    const std::shared_ptr<TrophyHuntReward> reward = player->UnprocessedRewards.front();
    // Removed before it is shown, so the next look cannot bring up the same reward. A null entry
    // is removed without a popup.
    player->UnprocessedRewards.erase(player->UnprocessedRewards.begin());
    if (reward) {
        popup->Assign(reward);
        popup->popup.Show();
    }
    NotifyChange(player);
}

// ---- The main page ----

MainUI::TrophyRange MainUI::TrophyBarRange(int league) {
    TrophyRange range;
    if (!Game::metaGame) return range;
    const schema::MetaGame::Progress& progress = *Game::metaGame->_Progress;
    // The last league has no next one and uses its own requirement for both ends. With
    // requirements 0, 100 and 300, league 1 runs from 100 to 300, while league 2 gets 300 as its
    // top and 299.9 as its bottom.
    const int next = std::min(league + 1, int(progress._TrophyReq.size()) - 1);
    range.max = float(progress.GetTrophyReq(schema::MetaGame::League(next)));
    range.min = std::min(range.max - LeastTrophyRange, float(progress.GetTrophyReq(schema::MetaGame::League(league))));
    return range;
}

void MainUI::MakeRoomForProgressChanger() {
    auto* place = LeagueWidgetPlace ? LeagueWidgetPlace->GetComponent<engine::RectTransform>() : nullptr;
    const auto* row = ProgressChanger ? ProgressChanger->GetComponent<engine::RectTransform>() : nullptr;
    // Every assignment in a debug build comes through here, so the flag lets the shift happen only
    // once; otherwise the place would shrink each time.
    if (progressChangerRoom || !place || !row) return;
    // The place keeps its bottom: the zone gives up the row's height, the rows under it stay where they are.
    const glm::vec2 drop(0.0f, row->Size().y + ProgressChangerSpacing);
    // A row 40 units high gives a drop of 48: the place loses 48 in height and moves down by 48.
    place->SetSizeDelta(place->SizeDelta - drop);
    place->SetAnchoredPosition(place->AnchoredPosition - drop);
    progressChangerRoom = true;
}

void MainUI::Assign(Data conf) {
    ui::MPBehaviour<GamePlayer>::Assign(conf);
    if (!conf) return;
    // The early return skips the whole page, not just the widget, so chests, badges and offers
    // keep their last look until an assignment after the collecting is over.
    if (LeagueWidgetUI* widget = leagueWidget.Get()) {
        // While the widget collects, its flights fill the bars as their icons land.
        if (widget->IsCollecting()) return;
        widget->Assign(conf);
    }
    GamePlayer& player = *conf;
    const schema::MetaGame::League league = player.League();

    if (ProgressChanger) {
        ProgressChanger->SetActive(Game::isDebugBuild());
        if (Game::isDebugBuild()) MakeRoomForProgressChanger();
        if (Game::isDebugBuild() && Game::leagueProgress)
            SetTextOf(ProgresChangerText, std::to_string(player.Race()) + "/" +
                                              std::to_string(Game::leagueProgress->GetRacesInLeague(league)));
    }
    RefreshNormalChests();
    // Started on each assignment; the routine itself makes later calls wait for an earlier one.
    StartRoutine(BindPlayerPlate());

    // While trophies are still flying in, the count and the bar keep their old values instead of
    // jumping ahead of the animation.
    const bool trophiesBlocked = UIAnim::IsBlocking(UIAnim::BlockingType::Trophy);
    if (!trophiesBlocked) SetTextOf(TrophyCountText, LHelp::FormatCurrency(player.Trophies));
    BindSpecialChests(conf);
    // Every assignment asks for the ticker, but only the first one gets a running loop.
    StartRoutine(Tick());

    const std::string leagueName = LeagueEnumName(league);
    SetTextOf(LeagueName, Text("League_" + leagueName));
    // The enum counts from 0 and the player sees numbers from 1.
    SetTextOf(LeagueNumber, std::to_string(int(league) + 1));
    if (LeagueIcon && Game::leagueArt)
        if (auto sprite = Game::leagueArt->Get(leagueName))
            LeagueIcon->SetSprite(engine::Asset<engine::Sprite>(leagueName, sprite));

    // The info badge is highlighted for a player whose name is not yet unique, in a league where a
    // loss costs trophies, that is, where the trophy loss is negative.
    const bool highlightInfo =
        !player.IsUniqueName && Game::metaGame && Game::metaGame->_Progress->GetTrophyLoss(league) < 0;
    SetShown(InfoBadgeHighlight, highlightInfo);
    SetShown(InfoBadgeNormal, !highlightInfo);

    if (!trophiesBlocked && LeagueProgressionSlider) {
        const TrophyRange range = TrophyBarRange(int(league));
        LeagueProgressionSlider->SetMaxValue(range.max);
        LeagueProgressionSlider->SetMinValue(range.min);
        LeagueProgressionSlider->SetValue(float(player.Trophies), false);
        if (FlickerEffect* flash = LeagueProgressionTextEffect.Get()) flash->Flicker();
    }
    if (Game::leagueGradients)
        if (auto gradient = Game::leagueGradients->Get(leagueName))
            for (const engine::Ref<engine::Image>& background : LeagueBG)
                if (background) background->SetSprite(engine::Asset<engine::Sprite>(leagueName, gradient));

    const size_t plates = player.ToUnlockPlates.size();
    SetTextOf(PlateBadgeText, std::to_string(plates));
    SetShown(PlateBadge, plates > 0);
    if (::TrophyHuntButton* hunt = TrophyHuntButton.Get()) hunt->Assign(conf);

    // Counts the milestones that are reached but not collected. The badge switched on here is also
    // what lights the main tab in the bottom bar.
    int milestones = 0;
    if (const MilestoneConfig* config = Game::settings().Milestones.Get())
        for (const std::shared_ptr<MilestoneStep>& step : config->Steps)
            if (step && !step->IsLocked(player) && !step->IsCollected(&player)) ++milestones;
    SetTextOf(LeagueListBadgeText, std::to_string(milestones));
    SetShown(LeagueListBadge, milestones > 0);
    BindNextMilestone(player);
}

void MainUI::BindNextMilestone(const GamePlayer& player) {
    const MilestoneConfig* config = Game::settings().Milestones.Get();
    // No config and no remaining milestone look alike here: the whole group is hidden.
    const std::shared_ptr<MilestoneStep> next = config ? config->NextFor(player) : nullptr;
    SetShown(NextMilestone, next != nullptr);
    if (!next) return;
    if (RewardUIHelper* reward = NextMilestoneReward.Get()) reward->Assign(next->Reward);
    SetTextOf(NextMilestoneText, LHelp::FormatCurrency(next->Requirement));
    // The next milestone may already be reached and only wait to be collected; then the ready mark
    // and the highlight come on.
    const bool claimable = !next->IsLocked(player);
    SetShown(NextMilestoneReady, claimable);
    if (UIHighlightable* highlight = NextMilestoneHL.Get()) highlight->SetEnabled(claimable);
}

// Shows for each slot either its chest or its placeholder. It works from the assigned profile, so
// it can be called without a full assignment of the page.
void MainUI::RefreshNormalChests() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player) return;
    AssignSubArray<Chest, ChestItem>(player->NormalChests, normalChests, -1);
    // Child order is slot order. With chests in slots 0 and 2, child 0 is the first chest, child 1
    // the placeholder of slot 1 and child 2 the second chest. The placeholders of filled slots are
    // hidden and moved to the end, so they do not take up a place in between.
    for (int slot = 0; slot < GamePlayer::ChestCount; ++slot) {
        engine::Object* placeholder = slot < int(Slots.size()) ? Slots[size_t(slot)].Get() : nullptr;
        ChestItem* shown = nullptr;
        for (const engine::Ref<ChestItem>& item : normalChests) {
            ChestItem* view = item.Get();
            const std::shared_ptr<Chest> chest = view ? view->AssignedTo() : nullptr;
            if (chest && chest->slot == slot) shown = view;
        }
        if (shown) {
            shown->GetObject().SetSiblingIndex(slot);
            if (placeholder) {
                placeholder->SetActive(false);
                placeholder->SetAsLastSibling();
            }
        } else if (placeholder) {
            placeholder->SetActive(true);
            placeholder->SetSiblingIndex(slot);
        }
    }
    // The hand may point at a chest or slot that has just moved.
    TutorialHelper::Apply();
}

engine::Routine MainUI::BindPlayerPlate() {
    // The flag acts as a lock that holds over several frames. Without it, two assignments during
    // one spawn would each make a plate.
    while (bindingPlayerPlate)
        co_await engine::NextFrame{};
    bindingPlayerPlate = true;
    // Read after the wait, so a call that had to queue binds the profile of the latest assignment.
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player) {
        // Every way out has to lower the flag, or later calls would wait forever.
        bindingPlayerPlate = false;
        co_return;
    }
    // A plate that already fits the player's choice stays. Another one is destroyed and its
    // reference cleared, which is what triggers the spawn below.
    if (NamePlate* plate = PlayerNamePlate.Get();
        plate && !IsSameOrFallback<NamePlate>(player->Plate, plate->Variant.InstanceName)) {
        engine::World::Current().Destroy(plate->GetObject());
        PlayerNamePlate = {};
    }
    if (!PlayerNamePlate) {
        engine::Routine spawn = SpawnResource<NamePlate>(player->Plate);
        // The plate may be handed over while the spawn is still running or only with its last
        // step, so the value is looked at both inside the loop and after it.
        while (spawn.Step()) {
            if (auto made = spawn.Value<engine::Ref<NamePlate>>(); made && made->Get()) PlayerNamePlate = *made;
            co_await engine::NextFrame{};
        }
        if (auto made = spawn.Value<engine::Ref<NamePlate>>(); made && made->Get()) PlayerNamePlate = *made;
        if (NamePlate* plate = PlayerNamePlate.Get()) {
            plate->Reportable = false;
            if (PlayerNameParent) plate->GetObject().SetParent(&PlayerNameParent->GetObject(), false);
            // The plate picker shows the player's plate while it is open.
            ui::Singleton<PopupPlateSelection>::DoIfNotNull([](PopupPlateSelection& picker) {
                if (picker.IsOpen()) picker.BorrowOwnPlate();
            });
        }
    }
    // Runs for a kept plate too, so a changed name shows without a new spawn.
    if (NamePlate* plate = PlayerNamePlate.Get()) plate->Assign(player->Name);
    bindingPlayerPlate = false;
}

engine::Routine MainUI::Tick() {
    // The flag stays up as long as the loop runs, so the chests and offers are refreshed once a
    // second however often the page is assigned.
    if (ticking) co_return;
    ticking = true;
    while (true) {
        // Asks for the assigned profile on each turn, so the ticker follows a change of account.
        if (const std::shared_ptr<GamePlayer> player = AssignedTo()) BindSpecialChests(player);
        co_await engine::Seconds(1.0f);
    }
}

// Answers the index of the free chest that is ready soonest and its seconds left, or -1 when there
// is none. Times of 120, -5 and 30 give index 1 with -5; zero or less means ready. On a tie the
// earlier chest wins.
std::pair<int, double> MainUI::NextFreeChest(const GamePlayer& player) {
    int best = -1;
    double least = 0;
    for (size_t index = 0; index < player.FreeChests.size(); ++index) {
        const Chest* chest = player.FreeChests[index].get();
        if (!chest || !Game::metaGame) continue;
        const double left = LHelp::GetTimeLeft(chest->openingSince, Game::metaGame->GetChest(chest->type).RefreshTime);
        if (best < 0 || left < least) {
            best = int(index);
            least = left;
        }
    }
    return {best, least};
}

void MainUI::BindSpecialChests(const std::shared_ptr<GamePlayer>& player) {
    if (!player || !Game::metaGame) return;
    // Stops at the shorter of the two lists, so extra chests or extra icons do no harm.
    for (size_t index = 0; index < player->FreeChests.size() && index < FreeChestIcons.size(); ++index) {
        const Chest* chest = player->FreeChests[index].get();
        engine::Image* icon = FreeChestIcons[index].Get();
        if (!chest || !icon) continue;
        const bool ready =
            LHelp::GetTimeLeft(chest->openingSince, Game::metaGame->GetChest(chest->type).RefreshTime) <= 0;
        icon->SetSprite(ready ? ReadyChestSprite : NonReadyChestSprite);
    }
    const auto [next, left] = NextFreeChest(*player);
    // Without any free chest the group shows its waiting look, and the time text is not written.
    const bool ready = next >= 0 && left <= 0;
    SetShown(FreeChestNextInGroup, !ready);
    SetShownOf(FreeChestOpenNowText, ready);
    SetShownOf(FreeChestFrameReady, ready);
    SetShownOf(FreeChestFrame, !ready);
    if (engine::Object* group = FreeChest.Get())
        for (UIHighlightable* highlight : group->GetComponentsInChildren<UIHighlightable>(true))
            highlight->SetEnabled(ready);
    if (!ready && next >= 0) {
        const Chest& chest = *player->FreeChests[size_t(next)];
        SetTextOf(FreeChestTimeText,
                  LHelp::FormatTimeLeft(chest.openingSince, Game::metaGame->GetChest(chest.type).RefreshTime));
    }
    SpecialOfferBinding(player);
}

void MainUI::SpecialOfferBinding(const std::shared_ptr<GamePlayer>& player) {
    if (!player) return;
    const size_t before = player->CurrentEffects.size();
    std::erase_if(player->CurrentEffects, [](const std::shared_ptr<SpecialEffect>& effect) {
        return !effect || LHelp::GetTimeLeft(effect->end) <= 0;
    });
    // Telling the views can lead back here through Assign. By then the expired effects are gone,
    // the sizes are equal and no further notification follows.
    if (player->CurrentEffects.size() != before) NotifyChange(player);
    AssignSubArray<SpecialEffect, EffectItem>(player->CurrentEffects, effectItems, -1);
    // The offers are brought up to date before the list is checked, so a new or ended offer shows
    // in the same pass.
    if (const ::SpecialOffers* offers = Game::settings().SpecialOffers().Get()) offers->UpdateSpecialOffers(*player);
    const bool offer = !player->CurrentSpecialOffers.empty();
    SetShown(SpecialOfferObject, offer);
    if (!offer) return;
    const double left = LHelp::GetTimeLeft(player->CurrentSpeciealOfferTime);
    if (SpecialOfferSlider) {
        SpecialOfferSlider->SetMinValue(0);
        // At least 1, so an offer without a stored length does not leave the bar without a range.
        SpecialOfferSlider->SetMaxValue(float(std::max(1, int(player->CurrentSpecialOfferLength))));
        SpecialOfferSlider->SetValue(float(left), false);
    }
    SetTextOf(SpecialOfferTimeText, LHelp::FormatTimeLeftStatic(left));
}

// Answers the object to press on the league widget: the race button if it is visible, else the
// collect group. Null while the widget animates or when neither is visible, so callers must check.
engine::Object* MainUI::RaceButtonTarget() const {
    engine::Object* place = LeagueWidgetPlace.Get();
    if (!place) return nullptr;
    if (const LeagueWidgetUI* widget = leagueWidget.Get()) {
        if (widget->IsAnimating()) return nullptr;
        for (const engine::Ref<engine::Object>& target : {widget->RaceButton, widget->CollectActionGroup})
            if (engine::Object* found = target.Get(); found && found->ActiveInHierarchy()) return found;
        return nullptr;
    }
    // Without the widget's view, its race button, else its collect group, is found by name under its place.
    for (const char* name : {"RaceButton", "CollectActionGroup"})
        if (engine::Object* found = place->FindDescendant(name); found && found->ActiveInHierarchy()) return found;
    return nullptr;
}

void MainUI::OnFreeChest() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    if (!player) return;
    const auto [next, left] = NextFreeChest(*player);
    if (next < 0) return;
    // A chest that is still waiting only brings a toast; open popups stay as they are.
    if (left > 0) {
        ToastSystem::Show(Text("TOAST_WAITFORFREECHEST"));
        return;
    }
    PopupChestDetail* popup = ui::Singleton<PopupChestDetail>::Instance().Get();
    // Checked before the other popups are closed, so a missing popup does not clear the screen for
    // nothing.
    if (!popup) return;
    PopupSystem::HideAllPopupsEverywhere();
    popup->Assign(player->FreeChests[size_t(next)]);
    popup->popup.Show();
}

void MainUI::OnSpecialOffer() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    PopupSpecialOffer* popup = ui::Singleton<PopupSpecialOffer>::Instance().Get();
    if (!player || !popup || player->CurrentSpecialOffers.empty()) return;
    PopupSystem::HideAllPopupsEverywhere();
    popup->Assign(player->CurrentSpecialOffers.front());
    popup->popup.Show();
}

void MainUI::OnTrophies() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    PopupLeaderboard* popup = ui::Singleton<PopupLeaderboard>::Instance().Get();
    if (!player || !popup) return;
    PopupSystem::HideAllPopupsEverywhere();
    // Set before the assignment, so the list is bound in the right mode whatever mode it was last
    // used in.
    popup->Mode = LeaderboardMode::NORMAL;
    popup->Assign(player);
    popup->popup.Show();
}

void MainUI::OnSettings() {
    PopupSettings* popup = ui::Singleton<PopupSettings>::Instance().Get();
    if (!popup) return;
    PopupSystem::HideAllPopupsEverywhere();
    popup->Open();
}

void MainUI::OnZone() {
    PopupZoneList* list = ui::Singleton<PopupZoneList>::Instance().Get();
    if (!list || !Game::metaGame || !Game::metaGame->_Progress) return;
    PopupSystem::HideAllPopupsEverywhere();
    list->Assign(Game::metaGame->_Progress);
    list->popup.Show();
}

void MainUI::ChangeName() {
    const std::shared_ptr<GamePlayer> player = AssignedTo();
    PopupPlateSelection* picker = ui::Singleton<PopupPlateSelection>::Instance().Get();
    // The picker borrows the page's own name plate, so it does not open until that plate has been
    // spawned.
    if (!player || !picker || !PlayerNamePlate) return;
    PopupSystem::HideAllPopupsEverywhere();
    picker->Assign(player);
    picker->popup.Show();
}

// ---- Debug buttons ----

void MainUI::PlusProgress() {
    GamePlayer* player = Game::gamePlayer.get();
    if (!Game::isDebugBuild() || !player) return;
    player->HighestNow = Game::CorrectedNow().ToBinary();
    // Races are counted within a league, so the count goes back to 0 before the league changes.
    player->SetRace(0);
    player->DebugAddLeagueProgress();
    SocialPageUI::Refresh();
}

void MainUI::MinusProgress() {
    GamePlayer* player = Game::gamePlayer.get();
    if (!Game::isDebugBuild() || !player) return;
    player->HighestNow = Game::CorrectedNow().ToBinary();
    player->SetRace(0);
    player->DebugRemoveLeagueProgress();
    SocialPageUI::Refresh();
}

void MainUI::PlusRace() {
    if (!Game::isDebugBuild() || !Game::gamePlayer) return;
    Game::gamePlayer->NextRace(true);
    NotifyChange(Game::gamePlayer);
}

void MainUI::MinusRace() {
    GamePlayer* player = Game::gamePlayer.get();
    if (!Game::isDebugBuild() || !player) return;
    int race = player->Race() - 1;
    // Stepping back from race 0 wraps to the last race of the same league: with 8 races, -1
    // becomes 7.
    if (race < 0 && Game::leagueProgress)
        race = std::max(0, Game::leagueProgress->GetRacesInLeague(player->League()) - 1);
    player->SetRace(race);
    // The race has changed, so its opponents are requested again.
    CloudKit::RequestNextRaces();
    NotifyChange(Game::gamePlayer);
}

void MainUI::RecorderRace() {
    GamePlayer* player = Game::gamePlayer.get();
    const LeagueProgress* ladder = Game::leagueProgress.get();
    if (!Game::isDebugBuild() || !player || !ladder) return;
    // The league's number serves as an index into the ladder, so a league the ladder lacks ends
    // the call here.
    const size_t position = size_t(player->League());
    if (position >= ladder->Leagues.size() || !ladder->Leagues[position]) return;
    const std::vector<schema::MetaGame::Zone>& races = ladder->Leagues[position]->Races;
    if (races.empty()) return;
    // A race number past the end takes the last race: with 8 races, 8 becomes 7.
    const schema::MetaGame::Zone zone = races[size_t(std::clamp(player->Race(), 0, int(races.size()) - 1))];
    // The mode is set before the level loads, so that the scene starts as a replay.
    LoadingUI::Mode = LoadingUI::GameMode::RACEREPLAY;
    LoadingUI::LoadLevel(LoadingUI::ZoneScene(zone), zone);
}
