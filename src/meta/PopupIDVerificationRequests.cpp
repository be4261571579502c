// The two requests of the verification popup: the signed SMS request and the identity check's address.
#include "meta/PopupIDVerification.h"

#include "engine/base/Codec.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Value.h"
#include "meta/VerificationSettings.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

std::string PopupIDVerification::specialUrlEncode(const std::string& text) {
    return engine::PercentEncode(text);
}

// The secret is the HMAC key and the source is the message; the two arguments are not
// interchangeable.
std::string PopupIDVerification::SignString(const std::string& source, const std::string& accessSecret) {
    try {
        return engine::Base64Encode(engine::HmacSha1(engine::AsBytes(accessSecret), engine::AsBytes(source)));
    } catch (const engine::CodecError&) {
        // Callers see a std::runtime_error here, not the codec's own exception type.
        throw std::runtime_error("The current framework does not have this algorithm");
    }
}

std::string PopupIDVerification::SmsQuery(const std::string& phone, const std::string& smsCode,
                                          const std::string& nonce, const std::string& timestamp) {
    const VerificationSettings& services = VerificationSettings::Instance();
    engine::Value templateParam = engine::Value::MakeObject();
    // The code is held as a string, so a leading zero survives: "0421" does not shrink to 421.
    templateParam.Set("code", engine::Value(smsCode));
    std::vector<std::pair<std::string, std::string>> parameters = {
        {"AccessKeyId", services.SMSAccessKeyId},
        {"Action", "SendSms"},
        {"Format", "JSON"},
        {"PhoneNumbers", phone},
        {"RegionId", "cn-hangzhou"},
        {"SignName", services.SMSSignName},
        {"SignatureMethod", "HMAC-SHA1"},
        {"SignatureNonce", nonce},
        {"SignatureVersion", "1.0"},
        {"TemplateCode", services.SMSTemplateCode},
        {"TemplateParam", engine::Json::Write(templateParam)},
        {"Timestamp", timestamp},
        {"Version", "2017-05-25"},
    };
    // Ordinal order: upper case before lower case, so "SignName" comes before "SignatureMethod".
    std::sort(parameters.begin(), parameters.end(),
              [](const auto& left, const auto& right) { return left.first < right.first; });
    // Names and values are encoded before they are joined, so a "&" or "=" inside a value cannot
    // pass for a separator.
    std::string canonical;
    for (const auto& [name, value] : parameters) {
        if (!canonical.empty()) canonical += '&';
        canonical += specialUrlEncode(name) + "=" + specialUrlEncode(value);
    }
    // The joined query is encoded a second time: the slash becomes "%2F", and a "%" left by the
    // first pass becomes "%25".
    const std::string toSign = "GET&" + specialUrlEncode("/") + "&" + specialUrlEncode(canonical);
    // The key is the secret with "&" appended. Base64 can hold "+", "/" and "=", so the signature
    // is encoded too.
    const std::string signature = specialUrlEncode(SignString(toSign, services.SMSAccessKeySecret + "&"));
    // The query sent must be the very text that was signed; changing the canonical string after
    // signing would break the match.
    return "Signature=" + signature + "&" + canonical;
}

// Both values are encoded, so a name's non-ASCII bytes travel as "%XX" groups.
std::string PopupIDVerification::IdentityUrl(const std::string& number, const std::string& name) {
    return VerificationSettings::Instance().IDCheckHost + "/idcard?idCard=" + specialUrlEncode(number) +
           "&name=" + specialUrlEncode(name);
}
