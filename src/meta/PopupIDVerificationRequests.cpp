// The two requests of the verification popup: the signed SMS request and the identity check's address.
#include "meta/PopupIDVerification.h"

#include "engine/reflect/Json.h"
#include "engine/reflect/Value.h"
#include "meta/VerificationSettings.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

std::string PopupIDVerification::specialUrlEncode(const std::string& text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char byte : text) {
        const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~';
        if (kept) {
            encoded += char(byte);
        } else {
            encoded += '%';
            encoded += Digits[byte >> 4];
            encoded += Digits[byte & 15];
        }
    }
    return encoded;
}

std::string PopupIDVerification::SignString(const std::string& source, const std::string& accessSecret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), accessSecret.data(), int(accessSecret.size()),
              reinterpret_cast<const unsigned char*>(source.data()), source.size(), digest, &length))
        throw std::runtime_error("The current framework does not have this algorithm");
    std::string base64(4 * ((length + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest, int(length));
    base64.resize(size_t(written));
    return base64;
}

std::string PopupIDVerification::SmsQuery(const std::string& phone, const std::string& smsCode,
                                          const std::string& nonce, const std::string& timestamp) {
    const VerificationSettings& services = VerificationSettings::Instance();
    engine::Value templateParam = engine::Value::MakeObject();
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
    std::string canonical;
    for (const auto& [name, value] : parameters) {
        if (!canonical.empty()) canonical += '&';
        canonical += specialUrlEncode(name) + "=" + specialUrlEncode(value);
    }
    const std::string toSign = "GET&" + specialUrlEncode("/") + "&" + specialUrlEncode(canonical);
    const std::string signature = specialUrlEncode(SignString(toSign, services.SMSAccessKeySecret + "&"));
    return "Signature=" + signature + "&" + canonical;
}

std::string PopupIDVerification::IdentityUrl(const std::string& number, const std::string& name) {
    return VerificationSettings::Instance().IDCheckHost + "/idcard?idCard=" + specialUrlEncode(number) +
           "&name=" + specialUrlEncode(name);
}
