/*
 * Runs one popup with two pages: one for local accounts, and one that verifies a phone number by a
 * code and then a name with an ID number. `Assign` picks the page. On the identity page `SendCode`
 * keeps the code that went out, `Ok` compares the typed one, and `Check` asks the identity service
 * and stores the answer in the profile. On the account page a login swaps the whole profile, and
 * `AccountSignedIn` moves on to the identity page when that profile has no identity. The profile
 * in use is saved under its login before another replaces it.
 */
#include "meta/PopupIDVerification.h"

#include "core/DeveloperTools.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Date.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/Text.h"
#include "engine/math/Random.h"
#include "engine/network/HttpClient.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/storage/KeyValueStore.h"
#include "meta/BBConfig.h"
#include "meta/MockPasswords.h"
#include "meta/VerificationSettings.h"
#include "model/BBState.h"
#include "model/IDVer.h"
#include "model/SMSVer.h"
#include "profile/GamePlayer.h"
#include "profile/StoredSettings.h"
#include "social/PopupFriendList.h"
#include "support/PopupSettings.h"
#include "ui/PopupSystem.h"
#include "ui/ViewRefs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>

COMPONENT(PopupIDVerification, BASE(ui::MPBehaviour<>),
          FIELDS(popup, OPTIONAL(Title), IDVerification, MockProfiles, verifcation, start, button, sendButton, loading,
                 errorGroup, networkErrorGroup, CountdownText, CountdownFormat, OPTIONAL(DebugBackButton), nameInput,
                 numberInput, telInput, codeInput, ErrorEmptyName, ErrorEmptyVerificationCode, ErrorIDNumberInvalid,
                 ErrorPhoneNumberInvalid, ErrorIDandNameDoesntMatch, ErrorWrongVerificationCode, CoutDownTime,
                 SkipIDInEditor, SkipNumberInEditor, AccountID, Password, PasswordAgain, PasswordAgainGroup,
                 MockProfilesError, LoginButtonText, ModeText),
          HANDLERS(SendCode, Ok, OnStart, OnBack, OnExit, MockProfileMode, MockProfileLogin, OnClose));

// Shared by all instances and set by the popup's hide delegate, whatever the outcome on the page
// was.
bool PopupIDVerification::IDVerificationDone = false;

namespace {

constexpr const char* LogCategory = "verification";
constexpr const char* CurrentKey = "BBProfileCurrent";
constexpr const char* CurrentPassKey = "BBProfileCurrentPass";

// The login in these keys is already trimmed and in lower case: " Max01 " is stored under
// "BBProfile_max01". A key built from the raw field text would miss the stored account.
std::string ProfileKey(const std::string& login) {
    return "BBProfile_" + login;
}
std::string PasswordKey(const std::string& login) {
    return "BBProfilePassword_" + login;
}

std::string Trimmed(const std::string& text) {
    // The letter is taken as unsigned because the character functions are undefined for negative
    // values, which the bytes of non-English text can have.
    const auto blank = [](unsigned char letter) { return std::isspace(letter) != 0; };
    const auto first = std::find_if_not(text.begin(), text.end(), blank);
    // `base()` of the reverse search points one past the last letter that is not blank. For a text
    // of blanks alone, `first` is the end and `last` the beginning, so the comparison below gives
    // an empty text.
    const auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char letter) { return char(std::tolower(letter)); });
    return text;
}

// The first entry is the one that counts, and it must not be null; `Check` writes its record
// there.
bool HasIdentity(const GamePlayer* player) {
    return player && !player->IDVers.empty() && player->IDVers.front();
}

bool HasRecord(const GamePlayer* player) {
    return player && !player->bbState.empty() && player->bbState.front();
}

void Clear(const engine::Ref<engine::InputField>& field) {
    if (engine::InputField* input = field.Get()) input->Clear();
}

/// Waits for the transfer, moving the client on once a frame.
engine::Routine Await(std::shared_ptr<engine::HttpClient> client, std::shared_ptr<engine::HttpTransfer> transfer) {
    while (!transfer->Done()) {
        client->Poll();
        // Looking again right after the poll saves a frame when the transfer has just finished.
        // Client and transfer are taken by value, so the waiting routine keeps both alive even if
        // the popup's own reference is dropped.
        if (transfer->Done()) break;
        co_await engine::NextFrame();
    }
}

/// The identity answer's fields by name; the phone number is the game's own.
IDVer ReadIdentity(const engine::Value& answer) {
    static const std::pair<const char*, std::string IDVer::*> Fields[] = {
        {"status", &IDVer::status},     {"msg", &IDVer::msg},           {"idCard", &IDVer::idCard},
        {"name", &IDVer::name},         {"sex", &IDVer::sex},           {"area", &IDVer::area},
        {"province", &IDVer::province}, {"city", &IDVer::city},         {"prefecture", &IDVer::prefecture},
        {"birthday", &IDVer::birthday}, {"addrCode", &IDVer::addrCode}, {"lastCode", &IDVer::lastCode},
    };
    // Thrown into `Check`, which treats it like an answer that does not parse and shows the
    // network error.
    if (!answer.IsObject()) throw std::runtime_error("the identity answer is not an object");
    IDVer record;
    // A field that is missing or not a string keeps the record's default, so a partial answer
    // still reads and `status` alone decides the outcome.
    for (const auto& [name, field] : Fields)
        if (const engine::Value* value = answer.Find(name); value && value->IsString())
            record.*field = value->AsString();
    return record;
}

} // namespace

bool PopupIDVerification::ShouldHaveVerification() {
    const GameSettings& settings = Game::settings();
    // Both edition switches and a loaded profile are needed before anyone is asked.
    if (!settings.CNVersion || !settings.CNVersionWithIAP || !Game::gamePlayer) return false;
    // A debug build with the review switch asks even a player who already has an identity, so that
    // the form can be reached again.
    return Game::gamePlayer->IDVers.empty() || (settings.CNVersionReview && Game::isDebugBuild());
}

// A field that is not there reads as empty and so ends in the same checks as one left blank.
std::string PopupIDVerification::TextOf(const engine::Ref<engine::InputField>& field) {
    const engine::InputField* input = field.Get();
    return input ? input->Text : std::string();
}

void PopupIDVerification::Assign(Data conf) {
    ui::MPBehaviour<std::string>::Assign(conf);
    // Kept so that `MockProfileMode` can redraw the same page.
    lastPage = conf;
    const BBConfig& config = BBConfig::Instance();
    const bool identity = conf == IdentityPage;
    ui::SetText(Title, ui::Localized(identity ? "IDVERIFICATIONTITLE" : "IDLOGINTITLE"));
    if (identity) {
        ui::Show(IDVerification, true);
        ui::Show(MockProfiles, false);
        ui::Show(errorGroup, false);
        ui::Show(networkErrorGroup, false);
        // A player already verified sees only the start group; the form's own parts are then left
        // as they are.
        const bool verified = HasIdentity(Game::gamePlayer.get());
        ui::Show(verifcation, !verified);
        ui::Show(start, verified);
        if (!verified) {
            ui::Show(sendButton, true);
            ui::Show(button, false);
            ui::Show(loading, false);
            ui::Show(CountdownText, false);
            // The code field stays locked until `AskForNumber` gets past sending.
            if (engine::InputField* input = codeInput.Get()) input->SetInteractable(false);
        }
    } else {
        ui::Show(IDVerification, false);
        ui::Show(MockProfiles, true);
        ui::SetText(MockProfilesError, "");
        ui::SetText(LoginButtonText, config.GetLoc(MockProfilesNewAccount ? "SIGNUP" : "SIGNIN"));
        ui::SetText(ModeText, config.GetLoc(MockProfilesNewAccount ? "SIGNINEXISTING" : "CREATENEWACCOUNT"));
        ui::Show(PasswordAgainGroup, MockProfilesNewAccount);
    }
    // A show delegate set by an opener is kept and the notice is only the default, while the hide
    // delegate is replaced at each call.
    if (!popup.ShowDelegate) popup.ShowDelegate = &PopupIDVerification::ShowNotice;
    popup.HideDelegate = [] { IDVerificationDone = true; };
    ui::Show(DebugBackButton, true);
}

void PopupIDVerification::ShowNotice() {
    BBState::ShowPopup(false, "NOTICE_VERIFIED", true);
}

void PopupIDVerification::ShowError(const std::string& text) {
    ui::SetText(errorGroup, text);
    ui::Show(errorGroup, true);
}

// ---- Sending the code ----

void PopupIDVerification::SendCode() {
    StartRoutine(AskForNumber());
}

// Checks the number, sends a fresh code and then counts down until another may be asked for.
// Failures end in one of two groups: `networkErrorGroup` when the service is not set or its answer
// does not read, `errorGroup` when the number is refused here or by the service.
engine::Routine PopupIDVerification::AskForNumber() {
    ui::Show(loading, true);
    ui::Show(errorGroup, false);
    ui::Show(networkErrorGroup, false);
    const std::string phone = TextOf(telInput);
    bool clientError = false;
    if (phone.empty()) {
        // The error line keeps the text it had.
        clientError = true;
    } else {
        static const std::regex Digits("^\\d+$");
        const bool prefix =
            phone.starts_with("13") || phone.starts_with("15") || phone.starts_with("17") || phone.starts_with("18");
        // Accepted are exactly 11 digits with one of the four prefixes: "13800000000" passes,
        // while "1380000000" is a digit short and "+13800000000" starts with the wrong sign.
        if (phone.size() != 11 || !std::regex_match(phone, Digits) || !prefix) {
            clientError = true;
            ui::SetText(errorGroup, ErrorPhoneNumberInvalid);
            Clear(telInput);
        }
    }

    bool sent = false, networkError = false;
    if (DeveloperTools::Enabled() && SkipNumberInEditor) {
        // The makers test the form without the SMS service: nothing is sent and no new code made.
        engine::Log::Info(LogCategory, "SMS skipped by the developer switch");
        sent = true;
        // The switch also lets a number through that failed the check above.
        clientError = false;
    } else if (!clientError) {
        // The code is only kept once the message went out: a failed send leaves the last one valid.
        std::string drawn;
        // The code is built as text, so zeros in front survive: 0, 0, 4, 2 gives "0042", which
        // `Ok` compares letter by letter.
        for (int digit = 0; digit < 4; ++digit)
            drawn += char('0' + engine::Random::Range(0, 10));
        const VerificationSettings& services = VerificationSettings::Instance();
        if (services.SMSHost.empty()) {
            engine::Log::Warning(LogCategory, "No SMS service is set: no code is sent");
            networkError = true;
        } else {
            engine::HttpRequest request;
            request.Url = services.SMSHost + "/?" +
                          SmsQuery(phone, drawn, engine::NewGuid(), engine::Date::UtcNow().ToUtcTimestampText());
            smsClient = std::make_shared<engine::HttpClient>();
            const std::shared_ptr<engine::HttpTransfer> transfer = smsClient->Send(std::move(request));
            co_await Await(smsClient, transfer);
            engine::Log::Info(LogCategory, "SMSVerification: {}", transfer->Body());
            try {
                // No answer at all is no answer of the service, and reads as nothing.
                if (transfer->Body().find_first_not_of(" \t\r\n") == std::string::npos)
                    throw std::runtime_error("the SMS service sent no answer");
                // A readable answer with another code leaves both `sent` and `networkError` false,
                // which leads to the invalid-number message below.
                sent = engine::FromJson<SMSVer>(transfer->Body()).Code == "OK";
            } catch (const std::exception& error) {
                engine::Log::Error(LogCategory, "The SMS answer does not read: {} ({})", error.what(),
                                   transfer->Error());
                networkError = true;
            }
            smsClient.reset();
        }
        // Code and number are stored together, so that the number `Check` writes into the record
        // is the one this code went to.
        if (sent) {
            code = drawn;
            currentTelNum = phone;
        }
    }

    ui::Show(loading, false);
    if (!sent) {
        if (networkError) {
            ui::Show(networkErrorGroup, true);
        } else {
            // The number passed the check here but the service refused it. A client error has
            // already chosen its text and must not be overwritten.
            if (!clientError) {
                ui::SetText(errorGroup, ErrorPhoneNumberInvalid);
                Clear(telInput);
            }
            ui::Show(errorGroup, true);
        }
        co_return;
    }

    ui::Show(button, true);
    startTime = engine::Time::GameTime();
    // Hidden for the whole countdown, so that no second code is asked for while this routine still
    // runs.
    ui::Show(sendButton, false);
    if (engine::InputField* input = codeInput.Get()) input->SetInteractable(true);
    ui::Show(CountdownText, true);
    // The routine stays alive through the countdown and leaves the code valid at its end; only a
    // later successful send replaces it.
    while (engine::Time::GameTime() - startTime < float(CoutDownTime)) {
        const float left = float(CoutDownTime) - (engine::Time::GameTime() - startTime);
        // Rounded to the nearest second: with a countdown of 60, the text shows 60 after 0.4 s, 59
        // after 0.6 s and 0 in the last half second.
        ui::SetText(CountdownText, engine::Format(CountdownFormat, int(std::lround(left))));
        co_await engine::NextFrame();
    }
    ui::Show(sendButton, true);
    ui::Show(CountdownText, false);
}

// The test for an empty text matters before the first send, when an untouched field could equal a
// code that was never set.
void PopupIDVerification::Ok() {
    const std::string typed = TextOf(codeInput);
    if (!typed.empty() && typed == code) {
        // The number the code went to is the one that is verified, whatever the field holds now.
        StartRoutine(Check());
        return;
    }
    ShowError(typed.empty() ? ErrorEmptyVerificationCode : ErrorWrongVerificationCode);
    Clear(codeInput);
}

// ---- The identity check ----

engine::Routine PopupIDVerification::Check() {
    // Hidden while the check runs, so that a second press cannot start another; it returns on
    // failure only.
    ui::Show(button, false);
    ui::Show(errorGroup, false);
    ui::Show(networkErrorGroup, false);
    ui::Show(loading, true);
    const std::string name = TextOf(nameInput);
    const std::string number = TextOf(numberInput);
    bool clientError = false;
    // Both fields are checked and the later message wins: with name and number both empty, the
    // line speaks of the ID number. A number of the wrong length is also cleared, while a missing
    // name leaves the number as typed.
    if (name.empty()) {
        clientError = true;
        ui::SetText(errorGroup, ErrorEmptyName);
    }
    if (number.empty()) {
        clientError = true;
        ui::SetText(errorGroup, ErrorIDNumberInvalid);
    } else if (number.size() != 18) {
        clientError = true;
        ui::SetText(errorGroup, ErrorIDNumberInvalid);
        Clear(numberInput);
    }

    bool verified = false, networkError = false;
    if (DeveloperTools::Enabled() && SkipIDInEditor) {
        // The makers test the form without the check service: it passes, and no identity record is stored.
        engine::Log::Info(LogCategory, "Identity check skipped by the developer switch");
        verified = true;
    } else if (!clientError) {
        const VerificationSettings& services = VerificationSettings::Instance();
        if (services.IDCheckHost.empty()) {
            engine::Log::Warning(LogCategory, "No identity check service is set: nothing is checked");
            networkError = true;
        } else {
            engine::HttpRequest request;
            request.Url = IdentityUrl(number, name);
            request.Headers = {{"Authorization", "APPCODE " + services.APICode}};
            idClient = std::make_shared<engine::HttpClient>();
            const std::shared_ptr<engine::HttpTransfer> transfer = idClient->Send(std::move(request));
            co_await Await(idClient, transfer);
            // The transfer is held by its own reference, so the client can go before the answer is
            // read.
            idClient.reset();
            try {
                auto record = std::make_shared<IDVer>(ReadIdentity(engine::Json::Parse(transfer->Body(), "identity")));
                // The phone number comes from the verified code, not from the service's answer,
                // and is set before the record is stored.
                record->telnum = currentTelNum;
                // Read after the wait, so the record goes to the profile in use now, not to the
                // one in use when the request went out.
                const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
                const std::string account = player ? player->CloudKitID : std::string();
                // The answer names the player: only the account and the outcome are written down or reported.
                engine::Log::Info(LogCategory, "IDVerification: account {} status {}", account, record->status);
                PopupSettings::Report("🇨🇳 APK ID Verification " + account + " status " + record->status, false);
                // Any other status is a readable refusal: no network error is set, and the
                // mismatch message follows.
                verified = record->status == "01";
                if (verified && player) {
                    // The list is kept at one current record: a repeated check overwrites the
                    // first entry instead of adding another.
                    if (player->IDVers.empty())
                        player->IDVers.push_back(record);
                    else
                        player->IDVers.front() = record;
                    // Announced only after the record is in the profile, so that listeners read
                    // the new state.
                    ui::MPBehaviour<GamePlayer>::NotifyChange(player);
                    PopupFriendList::UpdateOwnData();
                }
            } catch (const std::exception& error) {
                engine::Log::Error(LogCategory, "The identity answer does not read: {} ({})", error.what(),
                                   transfer->Error());
                networkError = true;
            }
        }
    }

    ui::Show(loading, false);
    if (verified) {
        ui::Show(verifcation, false);
        ui::Show(start, true);
        co_return;
    }
    if (networkError) {
        ui::Show(networkErrorGroup, true);
    } else {
        // The service answered but refused the pair, so both fields are cleared for a new try.
        // After a client error the message chosen above stands.
        if (!clientError) {
            ui::SetText(errorGroup, ErrorIDandNameDoesntMatch);
            Clear(numberInput);
            Clear(nameInput);
        }
        ui::Show(errorGroup, true);
    }
    // The code and its field are left untouched, so `Ok` can be pressed again without asking for a
    // new message.
    ui::Show(button, true);
}

void PopupIDVerification::OnStart() {
    ui::Show(verifcation, false);
    ui::Show(start, false);
    PopupSystem::HideAllPopupsEverywhere();
    ShowAgeNotice();
}

void PopupIDVerification::ShowAgeNotice() {
    const GamePlayer* player = Game::gamePlayer.get();
    // A profile without a play record has no age mode to speak of, and no notice is shown.
    if (!HasRecord(player)) return;
    const char* key = nullptr;
    switch (player->bbState.front()->mode()) {
    case BBModeType::CHILD:
        key = "LOGIN_CHILD";
        break;
    case BBModeType::TEEN:
        key = "LOGIN_TEEN";
        break;
    case BBModeType::YOUNG:
        key = "LOGIN_YOUNG";
        break;
    // Guests and adults get no notice. Leaving here also keeps `key` from reaching the call below
    // as null, so a new mode needs a case of its own.
    case BBModeType::GUEST:
    case BBModeType::ADULT:
        return;
    }
    BBState::ShowPopup(false, key, false);
}

void PopupIDVerification::OnBack() {
    PopupSystem::HideAllPopupsEverywhere();
}

void PopupIDVerification::OnExit() {
    if (engine::World* world = engine::World::TryCurrent()) world->Quit();
}

// ---- The account page ----

void PopupIDVerification::SaveCurrentMockProfile() {
    engine::KeyValueStore& store = StoredSettings();
    // The stored login names the owner of the profile in memory. Login and profile must therefore
    // change together: save before the profile is replaced, then set the new login, or one
    // account's progress is written under another's key. Without a login or a profile nothing is
    // saved.
    const std::string login = store.GetString(CurrentKey);
    if (login.empty() || !Game::gamePlayer) return;
    store.SetString(ProfileKey(login), Game::gamePlayer->ToJson());
    store.SetString(PasswordKey(login), store.GetString(CurrentPassKey));
    store.Flush();
}

void PopupIDVerification::ShowAccountError(const std::string& key) {
    ui::SetText(MockProfilesError, BBConfig::Instance().GetLoc(key));
}

void PopupIDVerification::MockProfileMode() {
    MockProfilesNewAccount = !MockProfilesNewAccount;
    // Only the captions, the error line and the repeat field's group change; what was typed into
    // the fields stays.
    Assign(lastPage);
}

void PopupIDVerification::MockProfileLogin() {
    // Login and password are both trimmed, but only the login loses its case: " Max01 " and
    // "max01" are one account, while "Pass" and "pass" are two passwords.
    const std::string login = Lower(Trimmed(TextOf(AccountID)));
    const std::string password = Trimmed(TextOf(Password));
    const std::string repeat = Trimmed(TextOf(PasswordAgain));
    const BBConfig& config = BBConfig::Instance();
    engine::KeyValueStore& store = StoredSettings();
    // The store keeps the password of the account in use as its hash, never as typed.
    const auto signIn = [&store, &login](const std::string& hash) {
        store.SetString(CurrentKey, login);
        store.SetString(CurrentPassKey, hash);
    };

    if (!MockProfilesNewAccount) {
        // Saves the account being left while the stored login still names it. Signing in again to
        // the same account then loads its latest state, since the stored profile is read after
        // this.
        SaveCurrentMockProfile();
        const std::string storedHash = store.GetString(PasswordKey(login));
        // The order of the tests matters: the stored profile is applied only after its password
        // has matched. An account found in this store comes before one of the same name in the
        // configuration.
        if (!login.empty() && store.HasKey(ProfileKey(login)) && mockpasswords::Matches(storedHash, password) &&
            BBConfig::ApplyMockAccount(store.GetString(ProfileKey(login)), "")) {
            // The existing hash is passed on as it is. An account from the configuration has none
            // in the store yet, so the branch below makes one.
            signIn(storedHash);
        } else if (config.LoginMockAccount(login, password)) {
            signIn(mockpasswords::Hash(password));
        } else {
            // The stored login is not changed here, so it still names the account used before.
            ShowAccountError("WRONGIDORPASSWORD");
            return;
        }
        // Now runs under the new login. An account from the configuration gets its local copy
        // here, which the next login finds first.
        SaveCurrentMockProfile();
    } else {
        if (login.empty()) return ShowAccountError("ACCOUNTIDWRONG");
        if (password.empty()) return ShowAccountError("PASSWORDEMPTY");
        if (password != repeat) return ShowAccountError("PASSWORDSDONTMATCH");
        // A '*' in the filter's answer marks a refused word; such a login gets the same message as
        // one already taken. The checks all come before the first write, so a refused sign-up
        // changes nothing.
        if (store.HasKey(ProfileKey(login)) || config.HasMockAccount(login) ||
            Game::ProfanityFilter(login).find('*') != std::string::npos)
            return ShowAccountError("ACCOUNTALREADYEXISTS");
        // The old profile must be stored before `NewMockAccount` puts a new one in its place, and
        // the new login is set only after that.
        SaveCurrentMockProfile();
        BBConfig::NewMockAccount();
        signIn(mockpasswords::Hash(password));
        store.Flush();
    }
    AccountSignedIn();
}

// Common end of login and sign-up. It first makes sure that the profile has a play record, then
// either turns this popup to the identity page or closes the popups and shows the age notice.
void PopupIDVerification::AccountSignedIn() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (player && !HasRecord(player.get())) {
        player->bbState.push_back(std::make_shared<BBState>());
        ui::MPBehaviour<GamePlayer>::NotifyChange(player);
        // Saved again because the new record came after the caller's own save.
        SaveCurrentMockProfile();
    }
    if (!HasIdentity(player.get())) {
        Assign(std::string(IdentityPage));
        return;
    }
    PopupSystem::HideAllPopupsEverywhere();
    ShowAgeNotice();
}

// Closing the account page falls back to the guest account: the current profile is saved first,
// then the guest is signed in and saved under its own login. If the guest login fails, the stored
// login stays as it was.
void PopupIDVerification::OnClose() {
    SaveCurrentMockProfile();
    const std::string& guestPassword = VerificationSettings::Instance().GuestPassword;
    if (BBConfig::Instance().LoginMockAccount("guest", guestPassword)) {
        engine::KeyValueStore& store = StoredSettings();
        store.SetString(CurrentKey, "guest");
        // Hashed anew at each close, so the stored text differs every time through its fresh salt,
        // yet still matches the same password.
        store.SetString(CurrentPassKey, mockpasswords::Hash(guestPassword));
        SaveCurrentMockProfile();
    }
    BBState::ShowPopup(false, "NOTICE_GUEST", false);
    PopupSystem::HideAllPopupsEverywhere();
}
