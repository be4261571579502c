/*
 * Tests the identity popup over real HTTP on the loopback address, along with the request
 * encoding, password hashes and prepared accounts it relies on. VerificationPeer answers on its
 * own threads and records what it got; PointAt directs the popup to it. A test then opens a page,
 * types into the fields, calls the popup's methods and uses Settle to wait for the answer before
 * it compares both sides. The fixture replaces global settings, the log sink and the report
 * watcher in SetUp, and TearDown has to undo all of it.
 */
#include "core/HubWorld.h"

#include "core/DeveloperTools.h"
#include "core/GameSettings.h"
#include "engine/assets/TextResource.h"
#include "engine/base/Log.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/Text.h"
#include "engine/scene/Object.h"
#include "host/Platform.h"
#include "meta/BBConfig.h"
#include "meta/MockPasswords.h"
#include "meta/PopupIDVerification.h"
#include "meta/VerificationSettings.h"
#include "model/BBState.h"
#include "model/IDVer.h"
#include "profile/GamePlayer.h"
#include "support/PopupSettings.h"
#include "ui/Localization.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <mutex>
#include <thread>

using testsupport::HubWorld;

namespace {

constexpr const char* KeyId = "LTAI5tReviewKey01";
// PointAt hands this value to the popup and the peer signs with it as well, so both ends must go
// on using the same constant for SignatureGood to hold.
constexpr const char* KeySecret = "nS2pQ8vX4kL7mR1tY6wZ3bC9dF5gH0";
constexpr const char* AppCode = "a1b2c3d4e5f60718293a4b5c6d7e8f90";

/// The SMS and identity services on loopback. The SMS side checks every request's signature with its own
/// encoding and HMAC and answers "OK" only for a good one; the identity side matches one person.
class VerificationPeer {
public:
    struct Sms {
        std::string Phone, Code;
        bool SignatureGood = false;
    };
    struct Identity {
        std::string Number, Name, Authorization;
    };
    // Has the form the popup accepts, so the request does go out and the refusal comes from the
    // service.
    std::string FailingPhone = "15000000000";

    // The handlers are registered and the port is bound before the thread starts, so Host already
    // names a listening port when the constructor returns.
    VerificationPeer() {
        server.Get("/", [this](const httplib::Request& request, httplib::Response& response) {
            Sms sms;
            // The signature covers the parameters sorted by name in byte order, which is the order
            // std::map gives. Signature itself is left out, as it cannot be part of what it signs.
            std::map<std::string, std::string> sorted;
            for (const auto& [name, value] : request.params)
                if (name != "Signature") sorted[name] = value;
            std::string canonical;
            for (const auto& [name, value] : sorted)
                canonical += (canonical.empty() ? "" : "&") + Encode(name) + "=" + Encode(value);
            // The query is encoded a second time as one piece: a space in a value becomes %20 and
            // then %2520. The key is the secret with an ampersand added.
            const std::string expected = Hmac("GET&%2F&" + Encode(canonical), std::string(KeySecret) + "&");
            sms.SignatureGood = request.get_param_value("Signature") == expected;
            sms.Phone = request.get_param_value("PhoneNumbers");
            sms.Code = nlohmann::json::parse(request.get_param_value("TemplateParam")).at("code");
            const bool ok = sms.SignatureGood && sms.Phone != FailingPhone;
            response.set_content(ok ? R"({"Code":"OK"})" : R"({"Code":"isv.BUSINESS_LIMIT_CONTROL"})",
                                 "application/json");
            // Handlers run on the server's threads while the test reads from its own. The record
            // is stored before the handler returns, and the answer goes out only after that, so a
            // popup that has its answer implies an entry in sent.
            const std::lock_guard lock(mutex);
            sent.push_back(sms);
        });
        server.Get("/idcard", [this](const httplib::Request& request, httplib::Response& response) {
            Identity asked{request.get_param_value("idCard"), request.get_param_value("name"),
                           request.get_header_value("Authorization")};
            const bool match = asked.Name == "张三" && asked.Number == "11010120190412003X";
            response.set_content(match ? R"({"status":"01","msg":"一致","birthday":"2019-04-12","sex":"男"})"
                                       : R"({"status":"02","msg":"不一致"})",
                                 "application/json");
            const std::lock_guard lock(mutex);
            checked.push_back(asked);
        });
        // One request for each connection, so stop does not have to wait for a kept-alive
        // connection to run out.
        server.set_keep_alive_max_count(1);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    // stop makes listen_after_bind return, and join has to follow it: destroying a thread that is
    // still joinable ends the process, and the handlers use the members below.
    ~VerificationPeer() {
        server.stop();
        thread.join();
    }
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(port); }
    std::vector<Sms> Sent() {
        const std::lock_guard lock(mutex);
        return sent;
    }
    std::vector<Identity> Checked() {
        const std::lock_guard lock(mutex);
        return checked;
    }

    static std::string Encode(const std::string& text) {
        std::string out;
        // Unsigned bytes matter here: the UTF-8 bytes of Chinese text lie above 127, and a
        // negative char would be outside what isalnum takes and would print as more than two
        // digits.
        for (const unsigned char byte : text) {
            if (std::isalnum(byte) || std::string_view("-_.~").find(char(byte)) != std::string_view::npos) {
                out += char(byte);
            } else {
                char escaped[4];
                std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
                out += escaped;
            }
        }
        return out;
    }
    // SHA-1 gives 20 bytes, which base64 turns into 28 characters; EVP_EncodeBlock adds a
    // terminating zero, so 29 of the 32 bytes are used and the result can be read as a C string.
    static std::string Hmac(const std::string& text, const std::string& key) {
        unsigned char digest[20];
        unsigned int length = 0;
        HMAC(EVP_sha1(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
             digest, &length);
        unsigned char base64[32] = {};
        EVP_EncodeBlock(base64, digest, int(length));
        return reinterpret_cast<const char*>(base64);
    }

private:
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::vector<Sms> sent;
    std::vector<Identity> checked;
    int port = 0;
};

/// The shipped meta scene in the Chinese edition's review build, with the verification popup open.
class VerificationPopup : public testing::Test {
protected:
    HubWorld game;
    std::shared_ptr<GamePlayer> player = GamePlayer::CreateNew();
    PopupIDVerification* popup = nullptr;
    std::vector<std::string> logLines;
    std::vector<std::string> reports;
    engine::Log::Sink previousSink;
    engine::LogLevel previousLevel = engine::LogLevel::Info;

    void SetUp() override {
        Game::localization = schema::Localization::LoadDefaultValues();
        game.SpawnHub();
        Game::gamePlayer = player;
        player->GDPR = true;
        // A copy of the current settings, so only the three edition flags differ from what the
        // game runs with. They are set before LoadScene so that the scene starts as that edition.
        auto settings = std::make_shared<GameSettings>(Game::settings());
        settings->CNVersion = settings->CNVersionWithIAP = settings->CNVersionReview = true;
        Game::SetSettings(settings);
        previousLevel = engine::Log::MinimumLevel();
        // Info lines have to get through as well, or the check for personal data would look at
        // only part of the log.
        engine::Log::SetMinimumLevel(engine::LogLevel::Info);
        // The sink and the watcher below capture this, so they must not outlive the fixture;
        // TearDown takes both away.
        previousSink = engine::Log::SetSink(
            [this](engine::LogLevel, std::string_view, std::string_view line) { logLines.emplace_back(line); });
        PopupSettings::ReportWatcher = [this](const std::string& text, bool) { reports.push_back(text); };

        game.LoadScene("MetaGame");
        popup = ui::Singleton<PopupIDVerification>::Instance().Get();
        ASSERT_NE(popup, nullptr);
    }
    // gtest calls this even after a failed ASSERT in SetUp. Everything undone here is global and
    // would otherwise reach the next test, such as the service settings, edition flags, platform
    // and the finished flag of the verification.
    void TearDown() override {
        engine::Log::SetSink(previousSink);
        engine::Log::SetMinimumLevel(previousLevel);
        PopupSettings::ReportWatcher = nullptr;
        VerificationSettings::Use(nullptr);
        PopupIDVerification::IDVerificationDone = false;
        Game::ResetSettings();
        host::Platform::Reset();
    }
    // One host serves both services: the peer answers SMS requests at / and identity checks at
    // /idcard. Call it before the popup sends anything.
    void PointAt(const std::string& host) {
        auto services = std::make_shared<VerificationSettings>();
        services->SMSHost = services->IDCheckHost = host;
        services->SMSAccessKeyId = KeyId;
        services->SMSAccessKeySecret = KeySecret;
        services->SMSTemplateCode = "SMS_204756318";
        services->SMSSignName = "Skarvole";
        services->APICode = AppCode;
        VerificationSettings::Use(services);
    }
    void Open(const char* page) {
        popup->Assign(std::string(page));
        popup->popup.Show();
        game.Frames(2);
    }
    /// Frames until the busy wheel is gone again.
    void Settle() {
        // The first frame lets the request start and the wheel appear; without it the loop could
        // find no wheel and end at once. The sleep gives the server's threads real time, as frames
        // alone may pass faster than an answer. The limit is 600 rounds, a little over a second of
        // sleep.
        game.Frames(1);
        for (int frame = 0; frame < 600 && popup->loading.Get()->ActiveSelf(); ++frame) {
            game.Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        game.Frames(1);
    }
    static void Type(const engine::Ref<engine::InputField>& field, const std::string& text) {
        field.Get()->SetText(text);
    }
    static std::string Of(const engine::Ref<engine::InputField>& field) { return field.Get()->Text; }
    std::string Error() const {
        return popup->errorGroup.Get()->GetObject().ActiveSelf() ? std::string(popup->errorGroup.Get()->Content) : "";
    }
    bool NetworkError() const { return popup->networkErrorGroup.Get()->ActiveSelf(); }
    void SendTo(const std::string& phone) {
        Type(popup->telInput, phone);
        popup->SendCode();
        Settle();
    }
    // Looks through each log line and report collected since SetUp, so call it last, once all
    // requests have been made.
    void ExpectNothingPersonalWasWritten(const std::vector<std::string>& secrets) {
        for (const std::string& secret : secrets) {
            for (const std::string& line : logLines)
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
            for (const std::string& report : reports)
                EXPECT_EQ(report.find(secret), std::string::npos) << report;
        }
    }
};

TEST_F(VerificationPopup, APhoneNumberMustBeElevenDigitsWithAMobilePrefixBeforeAnyCodeIsSent) {
    VerificationPeer peer;
    PointAt(peer.Host());
    Open(PopupIDVerification::IdentityPage);
    EXPECT_FALSE(popup->codeInput.Get()->IsInteractable()) << "the code field opens once a code went out";
    struct Case {
        std::string phone;
        bool sent;
    };
    // Ten digits, a prefix that is not accepted and a letter in the last place are refused; the
    // four others begin with 138, 159, 170 and 180. requests therefore ends at 4.
    const Case cases[] = {
        {"1381234567", false}, {"19812345678", false}, {"1381234567a", false}, {"13812345678", true},
        {"15912345678", true}, {"17012345678", true},  {"18012345678", true},
    };
    size_t requests = 0;
    for (const Case& c : cases) {
        // Ends the countdown of the send before, which would otherwise still be running when the
        // next number is tried.
        popup->StopAllRoutines();
        SendTo(c.phone);
        requests += c.sent;
        EXPECT_EQ(peer.Sent().size(), requests) << c.phone;
        if (c.sent) {
            EXPECT_TRUE(peer.Sent().back().SignatureGood) << c.phone;
            EXPECT_EQ(popup->code, peer.Sent().back().Code);
            EXPECT_EQ(popup->currentTelNum, c.phone);
            EXPECT_TRUE(popup->codeInput.Get()->IsInteractable());
            EXPECT_FALSE(popup->sendButton.Get()->ActiveSelf()) << "held back by the countdown";
            EXPECT_NE(popup->CountdownText.Get()->Content.find("秒后重发"), std::string::npos);
        } else {
            EXPECT_EQ(Error(), popup->ErrorPhoneNumberInvalid) << c.phone;
            EXPECT_EQ(Of(popup->telInput), "") << "a refused number is cleared";
        }
    }
}

TEST_F(VerificationPopup, AFailedSendKeepsTheLastCodeWithTheNumberItWentTo) {
    VerificationPeer peer;
    PointAt(peer.Host());
    Open(PopupIDVerification::IdentityPage);
    SendTo("13812345678");
    const std::string first = popup->code;
    ASSERT_EQ(first.size(), 4u);

    popup->StopAllRoutines();
    SendTo(peer.FailingPhone);
    // The count of 2 shows that the second number did reach the service; the error text alone
    // would be the same for one refused by the form.
    EXPECT_EQ(peer.Sent().size(), 2u);
    EXPECT_EQ(Error(), popup->ErrorPhoneNumberInvalid) << "a refused send reads as a wrong number";
    EXPECT_EQ(popup->code, first);
    EXPECT_EQ(popup->currentTelNum, "13812345678");

    // The field may change after the send: the number the code went to is the one verified.
    Type(popup->telInput, "18099999999");
    // The code is made by the popup, so a fixed wrong value could happen to match it: if it is
    // 0000, 1111 is typed instead.
    Type(popup->codeInput, first == "0000" ? "1111" : "0000");
    popup->Ok();
    EXPECT_EQ(Error(), popup->ErrorWrongVerificationCode);
    EXPECT_EQ(Of(popup->codeInput), "");
    popup->Ok();
    EXPECT_EQ(Error(), popup->ErrorEmptyVerificationCode);

    Type(popup->nameInput, "张三");
    Type(popup->numberInput, "11010120190412003X");
    Type(popup->codeInput, first);
    popup->Ok();
    Settle();
    ASSERT_EQ(player->IDVers.size(), 1u);
    EXPECT_EQ(player->IDVers.front()->telnum, "13812345678");
}

TEST_F(VerificationPopup, OnlyAMatchingIdentityIsStoredAndNoPersonalDataReachesALogOrAReport) {
    VerificationPeer peer;
    PointAt(peer.Host());
    player->CloudKitID = "gp_review7";
    Open(PopupIDVerification::IdentityPage);
    SendTo("13812345678");
    Type(popup->codeInput, popup->code);

    struct Case {
        std::string name, number, error;
        bool asked;
    };
    // The number is judged before the name: with both empty the number's error shows. The third
    // number lacks its last character, 17 instead of 18. Only the fourth row passes the form, so
    // asked ends at 1.
    const Case refused[] = {
        {"", "11010120190412003X", popup->ErrorEmptyName, false},
        {"", "", popup->ErrorIDNumberInvalid, false},
        {"张三", "11010120190412003", popup->ErrorIDNumberInvalid, false},
        {"李四", "11010120190412003X", popup->ErrorIDandNameDoesntMatch, true},
    };
    size_t asked = 0;
    for (const Case& c : refused) {
        Type(popup->nameInput, c.name);
        Type(popup->numberInput, c.number);
        popup->Ok();
        Settle();
        asked += c.asked;
        EXPECT_EQ(peer.Checked().size(), asked) << c.name << " " << c.number;
        EXPECT_EQ(Error(), c.error) << c.name << " " << c.number;
        EXPECT_TRUE(player->IDVers.empty()) << "a failed check leaves the player unverified";
        EXPECT_TRUE(popup->button.Get()->ActiveSelf());
    }
    EXPECT_EQ(Of(popup->nameInput), "") << "a mismatch clears both fields";
    EXPECT_EQ(Of(popup->numberInput), "");
    EXPECT_TRUE(PopupIDVerification::ShouldHaveVerification());

    Type(popup->nameInput, "张三");
    Type(popup->numberInput, "11010120190412003X");
    popup->Ok();
    Settle();
    ASSERT_EQ(peer.Checked().size(), asked + 1);
    EXPECT_EQ(peer.Checked().back().Authorization, std::string("APPCODE ") + AppCode);
    EXPECT_EQ(peer.Checked().back().Name, "张三") << "sent as UTF-8, percent-encoded";
    ASSERT_EQ(player->IDVers.size(), 1u);
    EXPECT_EQ(player->IDVers.front()->status, "01");
    EXPECT_EQ(player->IDVers.front()->birthday, "2019-04-12");
    EXPECT_EQ(BBState::Mode(player.get()), BBModeType::CHILD);
    EXPECT_FALSE(popup->verifcation.Get()->ActiveSelf());
    EXPECT_TRUE(popup->start.Get()->ActiveSelf());

    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("gp_review7"), std::string::npos);
    EXPECT_NE(reports.back().find("01"), std::string::npos);
    // The number is searched for without its final X, which finds both the full one and the
    // shortened one tried above.
    ExpectNothingPersonalWasWritten({"张三", "李四", "11010120190412003", "13812345678", KeySecret});
}

TEST_F(VerificationPopup, WithoutServiceHostsNothingIsSentAndTheNetworkNoticeShows) {
    VerificationSettings::Use(std::make_shared<VerificationSettings>());
    Open(PopupIDVerification::IdentityPage);
    SendTo("13812345678");
    EXPECT_TRUE(NetworkError());
    EXPECT_TRUE(popup->code.empty());
    EXPECT_TRUE(popup->sendButton.Get()->ActiveSelf());

    // No code was ever sent, so one is planted to get past the code check and on to the identity
    // request.
    popup->code = "4821";
    Type(popup->codeInput, "4821");
    Type(popup->nameInput, "张三");
    Type(popup->numberInput, "11010120190412003X");
    popup->Ok();
    Settle();
    EXPECT_TRUE(NetworkError());
    EXPECT_TRUE(player->IDVers.empty());
}

TEST_F(VerificationPopup, TheMakersSkipSwitchesPassWithoutServicesOnlyWithTheDeveloperSwitch) {
    VerificationSettings::Use(std::make_shared<VerificationSettings>());
    popup->SkipNumberInEditor = popup->SkipIDInEditor = true;
    Open(PopupIDVerification::IdentityPage);
    SendTo("13812345678");
    EXPECT_TRUE(NetworkError()) << "without the developer switch the skips do nothing";

    DeveloperTools::On = true;
    Open(PopupIDVerification::IdentityPage);
    // The number is too short for the form, so reaching the code field shows that the skip goes
    // ahead of that check.
    SendTo("123");
    EXPECT_FALSE(NetworkError());
    EXPECT_TRUE(popup->codeInput.Get()->IsInteractable()) << "counted as sent, whatever the number";
    EXPECT_TRUE(popup->code.empty()) << "and no code was made";
    popup->code = "4821";
    Type(popup->codeInput, "4821");
    popup->Ok();
    Settle();
    // On is static and TearDown does not touch it. It is switched off before the last checks, and
    // the lines since it was set use no ASSERT that could leave the test early.
    DeveloperTools::On = false;
    EXPECT_TRUE(popup->start.Get()->ActiveSelf()) << "the check passes with the form left empty";
    EXPECT_TRUE(player->IDVers.empty()) << "and stores no identity record";
}

TEST_F(VerificationPopup, AnSmsAnswerThatDoesNotReadIsANetworkErrorAndAnotherCodeAWrongNumber) {
    httplib::Server server;
    std::string answer;
    // The lambda reads answer on the server's thread. The test writes it only between sends, once
    // Settle has waited for the one before.
    server.Get("/", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(answer, "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    PointAt("http://127.0.0.1:" + std::to_string(port));
    Open(PopupIDVerification::IdentityPage);
    // Code is compared exactly, so ok in lower case is a refusal like a missing Code. An answer
    // that is no JSON object at all counts as a network error instead.
    struct Case {
        const char* answer;
        bool networkError;
    } cases[] = {{"", true},
                 {"not json", true},
                 {"[1, 2]", true},
                 {R"({"Message":"no code"})", false},
                 {R"({"Code":"ok"})", false}};
    for (const Case& c : cases) {
        answer = c.answer;
        popup->StopAllRoutines();
        SendTo("13812345678");
        EXPECT_EQ(NetworkError(), c.networkError) << c.answer;
        EXPECT_EQ(Error(), c.networkError ? "" : popup->ErrorPhoneNumberInvalid) << c.answer;
        EXPECT_TRUE(popup->code.empty()) << c.answer;
    }
    server.stop();
    thread.join();
}

TEST_F(VerificationPopup, ALocalAccountIsCreatedTrimmedInLowerCaseAndKeptOnlyAsAPasswordHash) {
    Open(PopupIDVerification::LoginPage);
    EXPECT_FALSE(popup->PasswordAgainGroup.Get()->ActiveSelf());
    popup->MockProfileMode();
    ASSERT_TRUE(popup->MockProfilesNewAccount);
    EXPECT_TRUE(popup->PasswordAgainGroup.Get()->ActiveSelf());
    const BBConfig& config = BBConfig::Instance();
    EXPECT_EQ(popup->LoginButtonText.Get()->Content, config.GetLoc("SIGNUP"));

    struct Case {
        std::string login, password, repeat, error;
    };
    // Each row fails one step: a login that is empty once trimmed, an empty password, a repeat
    // that differs, and Child, which in lower case is the name of an existing account.
    const Case refused[] = {
        {"  ", "pass1234", "pass1234", "ACCOUNTIDWRONG"},
        {"lin", "", "", "PASSWORDEMPTY"},
        {"lin", "pass1234", "pass1243", "PASSWORDSDONTMATCH"},
        {"Child", "pass1234", "pass1234", "ACCOUNTALREADYEXISTS"},
    };
    for (const Case& c : refused) {
        Type(popup->AccountID, c.login);
        Type(popup->Password, c.password);
        Type(popup->PasswordAgain, c.repeat);
        popup->MockProfileLogin();
        EXPECT_EQ(popup->MockProfilesError.Get()->Content, config.GetLoc(c.error)) << c.login;
        EXPECT_EQ(Game::gamePlayer, player);
    }

    Type(popup->AccountID, "  XiaoLin ");
    Type(popup->Password, "river-2026");
    Type(popup->PasswordAgain, "river-2026");
    popup->MockProfileLogin();
    const std::shared_ptr<GamePlayer> created = Game::gamePlayer;
    ASSERT_NE(created, player) << "a new account plays a new profile";
    ASSERT_EQ(created->bbState.size(), 1u) << "with a fresh compliance record";
    EXPECT_EQ(popup->AssignedTo(), PopupIDVerification::IdentityPage) << "and goes on to verification";
    EXPECT_EQ(game.Stored.GetString("BBProfileCurrent"), "xiaolin");
    EXPECT_TRUE(game.Stored.HasKey("BBProfile_xiaolin"));
    const std::string stored = game.Stored.GetString("BBProfilePassword_xiaolin");
    EXPECT_TRUE(mockpasswords::Matches(stored, "river-2026"));
    EXPECT_EQ(stored.find("river-2026"), std::string::npos);
    ExpectNothingPersonalWasWritten({"river-2026"});

    // Another account, then back with other capitals: the stored profile returns.
    created->SoftCurrency = 777;
    popup->MockProfilesNewAccount = false;
    Open(PopupIDVerification::LoginPage);
    Type(popup->AccountID, "XIAOLIN");
    Type(popup->Password, "wrong");
    popup->MockProfileLogin();
    EXPECT_EQ(popup->MockProfilesError.Get()->Content, config.GetLoc("WRONGIDORPASSWORD"));
    Type(popup->Password, "river-2026");
    popup->MockProfileLogin();
    // A different object holding the same 777: the amount set on created was stored before the
    // profile was read back in.
    EXPECT_NE(Game::gamePlayer, created);
    EXPECT_EQ(Game::gamePlayer->SoftCurrency, 777);
}

TEST_F(VerificationPopup, TheGuestGoesOnAsThePreparedGuestWhoseIdEndsInThePhonesId) {
    auto services = std::make_shared<VerificationSettings>();
    services->GuestPassword = "rv8Kp2mQx4Ta";
    VerificationSettings::Use(services);
    Open(PopupIDVerification::LoginPage);
    // Closing the login page is the guest's way in: it logs in to the guest account with
    // GuestPassword from the settings.
    popup->OnClose();
    game.Frames(2);
    ASSERT_NE(Game::gamePlayer, player);
    EXPECT_TRUE(Game::gamePlayer->CloudKitID.starts_with("mock_guest_"));
    EXPECT_GT(Game::gamePlayer->CloudKitID.size(), std::string("mock_guest_").size());
    EXPECT_EQ(game.Stored.GetString("BBProfileCurrent"), "guest");
    EXPECT_TRUE(PopupIDVerification::IDVerificationDone) << "closing starts the limits' clock";

    // A wrong guest password keeps the profile; the popup closes all the same.
    const std::shared_ptr<GamePlayer> guest = Game::gamePlayer;
    services->GuestPassword = "not-the-one";
    Open(PopupIDVerification::LoginPage);
    popup->OnClose();
    EXPECT_EQ(Game::gamePlayer, guest);
}

TEST(VerificationRequests, EncodingKeepsOnlyUnreservedCharactersAndTheSignatureMatchesAKnownDigest) {
    const std::pair<std::string, std::string> cases[] = {
        {"abcXYZ019-_.~", "abcXYZ019-_.~"},
        {"a b", "a%20b"},
        {"*", "%2A"},
        {"/", "%2F"},
        {"{\"code\":\"0042\"}", "%7B%22code%22%3A%220042%22%7D"},
        {"车", "%E8%BD%A6"},
        {"+=&", "%2B%3D%26"},
    };
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(PopupIDVerification::specialUrlEncode(text), encoded);
    // The worked example of HMAC-SHA1 (RFC 2202, case 2) in base64.
    EXPECT_EQ(PopupIDVerification::SignString("what do ya want for nothing?", "Jefe"), "7/zfauXrL6LSdBbV8YTfnCWafHk=");

    const std::string query = PopupIDVerification::SmsQuery("13812345678", "0042", "n", "t");
    EXPECT_EQ(query.rfind("Signature=", 0), 0u);
    // Both names begin with Sign; N comes before a in byte order, so a sort that ignored case
    // would turn them round.
    EXPECT_LT(query.find("&SignName="), query.find("&SignatureMethod=")) << "upper case sorts before lower case";
    EXPECT_NE(query.find("TemplateParam=%7B%22code%22%3A%220042%22%7D"), std::string::npos) << "zeros kept";
}

TEST(AccountPasswords, AHashIsSaltedEachTimeAndReadsAStandardSlowHash) {
    // The same password gives two different texts because each hash has its own salt; Matches
    // reads the salt back out of the stored text.
    const std::string first = mockpasswords::Hash("river-2026"), second = mockpasswords::Hash("river-2026");
    EXPECT_NE(first, second);
    EXPECT_TRUE(mockpasswords::Matches(first, "river-2026"));
    EXPECT_TRUE(mockpasswords::Matches(second, "river-2026"));
    EXPECT_FALSE(mockpasswords::Matches(first, "river-2027"));
    // Made by another PBKDF2-HMAC-SHA256 implementation, with the salt's text as its bytes.
    EXPECT_TRUE(mockpasswords::Matches("pbkdf2-sha256$20000$000102030405060708090a0b0c0d0e0f$"
                                       "86f77625eb6471d6739a11c55b3052e261753015ee693d2b21436c4ce73c7200",
                                       "secret"));
    // Broken input must give false, not an exception: nothing at all, a bare password equal to the
    // one typed, zero rounds, another scheme, and a one-byte salt and hash.
    for (const char* broken : {"", "secret", "pbkdf2-sha256$0$00$00", "md5$20000$00$00", "pbkdf2-sha256$1000$00$00"})
        EXPECT_FALSE(mockpasswords::Matches(broken, "secret")) << broken;
}

TEST(ReviewAccounts, EveryPreparedAccountHasAHashedPasswordAndAProfileThatParses) {
    HubWorld game;
    const BBConfig& config = BBConfig::Instance();
    ASSERT_TRUE(config.HasMockAccount("guest"));
    // The profile names a text resource under settings/, so an account whose file was left out or
    // does not parse fails here, not when someone logs in to it.
    for (const std::shared_ptr<BBMockProfile>& account : config.MockProfiles) {
        EXPECT_EQ(account->password.rfind("pbkdf2-sha256$", 0), 0u) << account->login;
        const auto text = game.Assets.Load<engine::TextResource>("settings/" + account->profile);
        ASSERT_NE(text, nullptr) << account->profile;
        EXPECT_NE(GamePlayer::FromJson(text->Text), nullptr) << account->login;
    }
    const VerificationSettings& shipped = VerificationSettings::Instance();
    // A setting added to VerificationSettings later is checked only if it is named in this list as
    // well.
    for (const std::string* setting :
         {&shipped.SMSHost, &shipped.SMSAccessKeyId, &shipped.SMSAccessKeySecret, &shipped.SMSTemplateCode,
          &shipped.SMSSignName, &shipped.IDCheckHost, &shipped.APICode, &shipped.GuestPassword})
        EXPECT_TRUE(setting->empty()) << "deployment data stays out of the shipped game";
}

} // namespace
