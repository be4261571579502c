/*
 * Pins down the stored JSON text of a profile: which members it has and in what order, which
 * defaults stand in for absent ones, and that reading a text and writing it again gives the same
 * text. A small scanner collects the top-level names for comparison with the handwritten list, so
 * the order is checked without the profile's own reader. The last test covers the second route to
 * the saved text, where the change text gets the real HighestNow put back and must then equal what
 * ToJson writes.
 */
#include "ProfileWorld.h"

#include "model/Card.h"
#include "model/Chest.h"
#include "model/PartInstance.h"
#include "model/RaceCollection.h"
#include "model/SeasonData.h"

#include <limits>

namespace {

using testsupport::ProfileWorld;

/// The members of the stored form in the order the file format fixes, written out by hand from the format's table.
const std::vector<std::string> StoredMembers = {"HardCurrency",
                                                "SoftCurrency",
                                                "Trophies",
                                                "ChestBars",
                                                "Spintokens",
                                                "SpinlessRaces",
                                                "TrophyHunt",
                                                "NextTrophyHunt",
                                                "TrophyHuntWeek",
                                                "TrophyHuntWeekEnd",
                                                "UndergroundRewardsClaimed",
                                                "SponsorRewardsClaimed",
                                                "SponsorRewardsEarned",
                                                "RaceCollection",
                                                "NextHCDrops",
                                                "LuckyWheel",
                                                "LuckyWheelWon",
                                                "LuckySRs",
                                                "LuckySRSpins",
                                                "OwnedCards",
                                                "InCollectionCards",
                                                "OpeningChest",
                                                "OpeningCards",
                                                "OpeningSC",
                                                "OpeningHC",
                                                "SummaryCards",
                                                "SummarySC",
                                                "SummaryHC",
                                                "CardPurchases",
                                                "CPRefreshedCount",
                                                "CPRefreshTime",
                                                "BoughtSpecialDeals",
                                                "ProcessingSpecialDeal",
                                                "Region",
                                                "_HighestLeague",
                                                "RemoteSeason",
                                                "ActiveSeason",
                                                "ClaimedSeasons",
                                                "AdSpecialDeals",
                                                "ForcedAdSpecialDeals",
                                                "SeasonSDLevel",
                                                "SeasonSDAvail",
                                                "LeaderboardTrophies",
                                                "Races",
                                                "NormalChests",
                                                "FreeChests",
                                                "CollectibleChest",
                                                "HighestNow",
                                                "GDPR",
                                                "SoundOn",
                                                "MusicOn",
                                                "VibrationOn",
                                                "Language",
                                                "IsUniqueName",
                                                "Name",
                                                "Plate",
                                                "CloudKitID",
                                                "UnlockedPlates",
                                                "ToUnlockPlates",
                                                "NumChestOpen",
                                                "NumChestSG",
                                                "EverOpenedChest",
                                                "CurrentChallenge",
                                                "CurrentIndividualChallenge",
                                                "IndividualChallengeTimes",
                                                "CurrentDailyChallenges",
                                                "CurrentMapChallenges",
                                                "ChallengeTimeLocks",
                                                "ProcessedVersion",
                                                "LastAppVersion",
                                                "NeedToSeeLeagueAnimation",
                                                "SpeedChestsInLeauge",
                                                "MetricSystem",
                                                "ControlMode",
                                                "OverdriveControlMode",
                                                "ShownIAPNotice",
                                                "ShownReviewNotice",
                                                "ActionCounter",
                                                "APNPacks",
                                                "APNChallengeEnd",
                                                "APNFriendChallenge",
                                                "APNLostLead",
                                                "APNMatch",
                                                "Skins",
                                                "SkinAssignments",
                                                "Smokes",
                                                "Emojis",
                                                "SeenCustoms",
                                                "GemRefunds",
                                                "InControl",
                                                "ReportedInstall",
                                                "SupportTicket",
                                                "IAPs",
                                                "FriendList",
                                                "CreatedFriendList",
                                                "FriendShareId",
                                                "FriendIdsAdded",
                                                "HasUpdatedOwnData",
                                                "ProfileRequests",
                                                "SmokeTutorial",
                                                "ABGrp",
                                                "CurrencyISO",
                                                "IDVers",
                                                "bbState",
                                                "auctionRewards",
                                                "auctionGems",
                                                "lastRSDs",
                                                "UnlimitedSDCounter",
                                                "Parts",
                                                "OpeningParts",
                                                "SummaryParts",
                                                "FSPacks",
                                                "WelcomeBack",
                                                "LastWelcomeBack",
                                                "Deadlines",
                                                "HiddenNames",
                                                "UnprocessedRewards",
                                                "AccessToken",
                                                "AccessTokenConfirmed",
                                                "DifficultyControlRaw",
                                                "LastResults",
                                                "CurrentEffects",
                                                "CurrentSpecialOffers",
                                                "CurrentSpeciealOfferTime",
                                                "CurrentSpecialOfferLength",
                                                "ReportedEvents",
                                                "WA",
                                                "FP",
                                                "IAdsCleanR",
                                                "CollectedMilestones",
                                                "ProfileCreation"};

/// The top-level member names of a compact JSON object, in order.
std::vector<std::string> TopLevelMembers(const std::string& json) {
    // Works on well-formed text without spaces between its tokens; an empty text gives an empty
    // list.
    std::vector<std::string> names;
    int depth = 0;
    // Brackets and commas inside a string must not move the depth or pass for separators, so the
    // scan has to know whether it is within one.
    bool inText = false;
    for (size_t at = 0; at < json.size(); ++at) {
        const char c = json[at];
        if (inText) {
            // The character after a backslash is skipped unseen, so an escaped quote does not end
            // the string, and in a doubled backslash the second one does not escape what follows.
            if (c == '\\')
                ++at;
            else if (c == '"')
                inText = false;
            continue;
        }
        if (c == '"') {
            // At depth 1 a quote right after a brace or comma opens a member name, while a string
            // value follows a colon. In {"A":"x","B":["y"]} this yields A and B: x comes after a
            // colon and y sits at depth 2. Looking one character back stays in range, because
            // depth 1 means a bracket has already been passed.
            if (depth == 1 && (json[at - 1] == '{' || json[at - 1] == ',')) {
                // The name runs to the next quote, so a name with an escaped quote in it would be
                // cut short.
                const size_t end = json.find('"', at + 1);
                names.push_back(json.substr(at + 1, end - at - 1));
                // The position moves to the closing quote and the loop steps past it; inText stays
                // false, because the whole name is already consumed.
                at = end;
                continue;
            }
            inText = true;
        } else if (c == '{' || c == '[') {
            // Objects and arrays share one counter, which is enough as long as the brackets are
            // balanced.
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return names;
}

TEST(ProfileRecord, IsWrittenAsItsStoredFieldsInFileOrderAndNothingElse) {
    const std::string json = GamePlayer().ToJson();
    // Comparing the two lists as a whole catches a missing, added, repeated or moved member alike.
    // A new stored field therefore needs its entry at the matching place in the list above.
    EXPECT_EQ(TopLevelMembers(json), StoredMembers);
    EXPECT_EQ(json.find('\n'), std::string::npos);
    // The search covers the whole text, string values included, so a default text containing this
    // word would fail here too.
    EXPECT_EQ(json.find("null"), std::string::npos) << "nothing is written as null";
    // The smallest 64-bit number has to appear with all its digits, not rounded or in exponent
    // form.
    EXPECT_NE(json.find("\"HighestNow\":-9223372036854775808"), std::string::npos);
    // The profile here has no such record of its own, yet an object is written for it, with state
    // as its first member. The next test reads this zero back as Future.
    EXPECT_NE(json.find("\"RaceCollection\":{\"state\":0,"), std::string::npos) << "a missing record has defaults";
}

TEST(ProfileRecord, ANewProfileReadsBackAsItWasWithItsMissingRecordsMade) {
    const GamePlayer fresh;
    const std::shared_ptr<GamePlayer> read = GamePlayer::FromJson(fresh.ToJson());
    // The texts are compared because the objects differ: the record made on reading replaces a
    // missing one, but both are written the same way.
    EXPECT_EQ(read->ToJson(), fresh.ToJson());
    EXPECT_EQ(read->HighestNow, std::numeric_limits<int64_t>::min());
    // An assertion that stops the test, since the lines below dereference both pointers.
    ASSERT_TRUE(read->RaceCollection && read->CollectibleChest);
    EXPECT_EQ(read->RaceCollection->state, RaceCollection::Future);
    EXPECT_EQ(read->CollectibleChest->type, schema::MetaGame::Free);
    EXPECT_TRUE(read->FreeChests.empty());
}

TEST(ProfileRecord, TextOfAnOlderReleaseKeepsTheDefaultsAndUnknownMembersAreIgnored) {
    // The unknown member holds an object with an array and stands between two known ones. The
    // reader must skip its whole nested value, or Trophies after it would be lost.
    const std::shared_ptr<GamePlayer> read =
        GamePlayer::FromJson(R"({"SoftCurrency":75,"SomethingFromTheFuture":{"x":[1,2]},"Trophies":12})");
    EXPECT_EQ(read->SoftCurrency, 75);
    EXPECT_EQ(read->Trophies, 12);
    // These defaults are mostly not zero or empty, so they tell a profile built with its defaults
    // from one that was merely cleared.
    EXPECT_TRUE(read->MetricSystem);
    EXPECT_EQ(read->LuckyWheelWon, -1);
    EXPECT_EQ(read->Plate, "00_Default");
    EXPECT_EQ(read->Name, "Plimzy Player");
    EXPECT_FLOAT_EQ(read->ABGrp, -1.0f);
    EXPECT_TRUE(read->InControl);
}

TEST(ProfileRecord, APlayedProfileComesBackIdenticalWithExactNumbers) {
    GamePlayer played;
    // A double holds whole numbers exactly only up to 2^53, so a reader or writer that went
    // through one would turn this 2^63 - 1 into 2^63.
    played.HardCurrency = std::numeric_limits<int64_t>::max();
    played.SoftCurrency = -1;
    // This value does not fit a signed 32-bit number and would come back as -1 if it passed
    // through one.
    played.TrophyHuntWeek = std::numeric_limits<uint32_t>::max();
    played._HighestLeague = schema::MetaGame::League12;
    // 0.1 has no exact binary form. The text must carry enough digits to give the same float
    // again, or the second writing could differ from the first.
    played.ABGrp = 0.1f;
    played.DifficultyControlRaw = -0.35f;
    played.LastResults = {true, false, true};
    // The quotes must be escaped on writing and restored on reading, and the letters beyond ASCII
    // take several bytes each in UTF-8.
    played.Name = "Fahrer \"Ødegård\" 車";
    played.IAPs = {schema::MetaGame::HCTier::Tier3};
    auto card = std::make_shared<Card>();
    card->type = schema::MetaGame::CYBER;
    card->level = 13;
    // Four billion lies above 2,147,483,647, the largest signed 32-bit number, so the count needs
    // a wider type all the way through.
    card->count = 4'000'000'000;
    card->lastUse = std::numeric_limits<int64_t>::max();
    card->SC = 99; // a packet field, never stored
    played.OwnedCards.push_back(card);
    auto chest = std::make_shared<Chest>();
    chest->type = schema::MetaGame::PartRare;
    chest->distance = 12.5f;
    played.NormalChests.push_back(chest);
    auto part = std::make_shared<PartInstance>();
    part->DefID = "Turbo_T3";
    part->ModIDs = {"Grip", "Boost"};
    played.Parts.push_back(part);

    const std::string json = played.ToJson();
    const std::shared_ptr<GamePlayer> read = GamePlayer::FromJson(json);
    // Equal texts cover the stored fields at once, but a field dropped on writing would be absent
    // from both. The checks of single values below close that gap.
    EXPECT_EQ(read->ToJson(), json);
    EXPECT_EQ(read->HardCurrency, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(read->LastResults, (std::vector<bool>{true, false, true}));
    EXPECT_FLOAT_EQ(read->ABGrp, 0.1f);
    EXPECT_EQ(read->Name, played.Name);
    // The size is asserted first because the next lines index the list.
    ASSERT_EQ(read->OwnedCards.size(), 1u);
    EXPECT_EQ(read->OwnedCards[0]->count, 4'000'000'000);
    // The card held 99, so a 0 shows that the value did not travel through the text.
    EXPECT_EQ(read->OwnedCards[0]->SC, 0);
    // The search starts at the bracket of the array, so it also fixes type as the first member of
    // a card.
    EXPECT_NE(json.find("\"OwnedCards\":[{\"type\":44,"), std::string::npos) << "enumerations are numbers";
}

} // namespace

namespace {

TEST(ProfileRecord, TheTextOfTheChangeHashBecomesTheSavedTextWithTheRealClock) {
    GamePlayer player;
    // Both texts imitate the member that gets replaced. Within the JSON their quotes are escaped,
    // and both fields come after HighestNow in the file order, so a replacement that hits them
    // instead of the real member fails the comparison below.
    player.Name = R"(sly "HighestNow":0, name)";
    player.Plate = R"("HighestNow":0,)";
    // The values are written with different lengths, from a single digit to twenty characters, so
    // the text has to grow or keep its size on replacement. Zero and negative numbers are among
    // them.
    for (int64_t highest : {GamePlayer::NeverSeen, int64_t(0), int64_t(-8585000000000000000), int64_t(5)}) {
        player.HighestNow = highest;
        std::string text = player.ChangeText();
        // ChangeText must leave the field as it found it, because the restored text and ToJson are
        // both meant to carry this value.
        EXPECT_EQ(player.HighestNow, highest);
        player.RestoreHighestNow(text);
        // The whole text is compared, so damage to the name, the plate or a neighbouring member
        // would show as well.
        EXPECT_EQ(text, player.ToJson());
    }
}

} // namespace
