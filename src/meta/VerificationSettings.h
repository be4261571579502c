#pragma once

#include <memory>
#include <string>

/// Where the Chinese edition's phone and identity checks are sent, and the keys they are signed with. Deployment
/// data: every field is empty in the shipped game, so no request leaves the phone until a release fills them in.
/// Ships as "settings/VerificationSettings".
class VerificationSettings {
public:
    static constexpr const char* ResourceName = "settings/VerificationSettings";

    /// The SMS service ("https://host"); the code is sent to its root path.
    std::string SMSHost;
    std::string SMSAccessKeyId;     ///< 16 letters and digits.
    std::string SMSAccessKeySecret; ///< 30 letters and digits; the signing key, never sent.
    std::string SMSTemplateCode;    ///< "SMS_" and nine digits.
    std::string SMSSignName;        ///< The sender name the message is signed with: the game's title.
    /// The identity-card check service ("https://host"), asked at "/idcard".
    std::string IDCheckHost;
    std::string APICode; ///< The application code the identity check is authorised with.
    /// The password of the prepared "guest" account of the review build (12 characters).
    std::string GuestPassword;

    /// The shipped settings of the current world's assets; empty ones where there are none.
    static const VerificationSettings& Instance();
    /// Puts these settings in place of the shipped ones until called with null (tests and tools).
    static void Use(std::shared_ptr<const VerificationSettings> settings);
};
