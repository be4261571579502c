#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "ui/MPBehaviour.h"
#include "ui/PopupCapability.h"
#include "ui/Singleton.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class HttpClient;
class HttpTransfer;
class InputField;
class Object;
class Text;
} // namespace engine

/// The Chinese edition's verification popup. Its "IDVerification" page proves a phone number with a code sent by
/// SMS and then has the player's name and identity-card number checked; the answer's birthday sets the age mode
/// of the play limits. Any other page (callers pass "LOGIN") is the review build's account page: sign in to a
/// prepared or a local account, sign up a new one, or go on as a guest.
class PopupIDVerification : public ui::MPBehaviour<std::string> {
public:
    class PopupIDVerificationPopup : public PopupCapability<PopupIDVerification> {
    public:
        using PopupCapability::PopupCapability;
    };

    static constexpr const char* LoginPage = "LOGIN";
    static constexpr const char* IdentityPage = "IDVerification";
    /// The popup was closed once in this run: the play limits count from then on.
    static bool IDVerificationDone;

    ui::Singleton<PopupIDVerification> Singleton{*this};
    PopupIDVerificationPopup popup{*this};
    engine::Ref<engine::Text> Title;

    // ---- The verification page ----
    engine::Ref<engine::Object> IDVerification, MockProfiles;
    engine::Ref<engine::Object> verifcation; ///< The form: name, number, phone, code.
    engine::Ref<engine::Object> start;       ///< Shown once verified: the start button.
    engine::Ref<engine::Object> button;      ///< The form's submit button.
    engine::Ref<engine::Object> sendButton, loading, networkErrorGroup, DebugBackButton;
    /// The error line; its object is shown and hidden as a whole.
    engine::Ref<engine::Text> errorGroup;
    engine::Ref<engine::Text> CountdownText;
    std::string CountdownFormat = "{0}";
    engine::Ref<engine::InputField> nameInput, numberInput, telInput, codeInput;
    std::string ErrorEmptyName, ErrorEmptyVerificationCode, ErrorIDNumberInvalid, ErrorPhoneNumberInvalid,
        ErrorIDandNameDoesntMatch, ErrorWrongVerificationCode;
    /// Seconds before another code may be sent.
    int32_t CoutDownTime = 120;
    /// The makers' switches (developer switch only): the identity check passes without a request and without a
    /// record, and a code counts as sent without a message and without a new code.
    bool SkipIDInEditor = false;
    bool SkipNumberInEditor = false;

    // ---- The account page ----
    engine::Ref<engine::InputField> AccountID, Password, PasswordAgain;
    engine::Ref<engine::Object> PasswordAgainGroup;
    engine::Ref<engine::Text> MockProfilesError, LoginButtonText, ModeText;
    /// Sign-up mode; false: sign-in mode.
    bool MockProfilesNewAccount = false;

    /// The code of the last successful send and the number it went to; they change only together.
    std::string code;
    std::string currentTelNum;
    /// Game time of the last successful send.
    float startTime = 0;

    /// Verification is still needed: the store-selling Chinese edition with a profile that has no identity answer
    /// yet, or a debug review build, where the page always comes back.
    static bool ShouldHaveVerification();

    bool CreateWhileInactive() const override { return true; }
    void Assign(Data conf) override;
    using ui::MPBehaviour<std::string>::Assign;

    void SendCode();
    void Ok();
    void OnStart();
    void OnBack();
    void OnExit();
    void MockProfileMode();
    void MockProfileLogin();
    /// Continue as a guest.
    void OnClose();
    /// The show action: the notice that verification is done and limits apply.
    static void ShowNotice();
    /// Keeps the current profile under the account in use.
    static void SaveCurrentMockProfile();
    /// The age notice of the profile's compliance mode; none for guests and adults.
    static void ShowAgeNotice();

    engine::Routine AskForNumber();
    engine::Routine Check();

    // ---- The requests ----
    /// Percent-encoding of every byte but letters, digits and "-_.~", with upper-case hexadecimal digits.
    static std::string specialUrlEncode(const std::string& text);
    /// HMAC-SHA1 of the source keyed with the secret, as base64.
    static std::string SignString(const std::string& source, const std::string& accessSecret);
    /// The SMS request's query: "Signature=..." and then its sorted, encoded parameters.
    static std::string SmsQuery(const std::string& phone, const std::string& smsCode, const std::string& nonce,
                                const std::string& timestamp);
    /// The identity check's address for that number and name.
    static std::string IdentityUrl(const std::string& number, const std::string& name);

private:
    /// Each routine owns its client, so a request ends with the routine that asked it.
    std::shared_ptr<engine::HttpClient> smsClient, idClient;
    std::string lastPage = LoginPage;

    void ShowError(const std::string& text);
    void ShowAccountError(const std::string& key);
    void AccountSignedIn();
    static std::string TextOf(const engine::Ref<engine::InputField>& field);
};
