#include "social/PopupSharePlate.h"

#include "engine/base/Hash.h"
#include "engine/base/Text.h"

#include <cstdlib>

namespace {

constexpr std::string_view UserMark = "friend=";
constexpr std::string_view ShareMark = "&id=";
constexpr std::string_view CheckMark = "&code=";
/// Mixed into every check number; codes already shared depend on it, so it never changes.
constexpr std::string_view Salt = "skv-plate-share-7c1e";

std::string_view DigitsAt(std::string_view text, size_t from) {
    size_t end = from;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    return text.substr(from, end - from);
}

} // namespace

int64_t PopupSharePlate::CheckNumber(std::string_view userId, int32_t shareNumber) {
    std::string hashed(userId);
    hashed += std::to_string(shareNumber);
    hashed += Salt;
    // Taken as a 64-bit magnitude, so that the smallest hash has one too.
    return std::llabs(int64_t(engine::StringHash(hashed)));
}

PopupSharePlate::VerifiedCode PopupSharePlate::VerifyUserId(std::string_view text) {
    const size_t user = text.find(UserMark);
    if (user == std::string_view::npos) return {};
    const size_t userBegin = user + UserMark.size();
    const size_t share = text.find(ShareMark, userBegin);
    if (share == std::string_view::npos || share == userBegin) return {};
    const size_t shareBegin = share + ShareMark.size();
    const std::string_view shareDigits = DigitsAt(text, shareBegin);
    if (text.substr(shareBegin + shareDigits.size(), CheckMark.size()) != CheckMark) return {};
    const std::string_view checkDigits = DigitsAt(text, shareBegin + shareDigits.size() + CheckMark.size());
    const std::optional<int32_t> shareNumber = engine::ParseInt32(shareDigits);
    const std::optional<int64_t> check = engine::ParseInt64(checkDigits);
    if (!shareNumber || !check) return {};
    const std::string_view userId = text.substr(userBegin, share - userBegin);
    if (*check != CheckNumber(userId, *shareNumber)) return {};
    return {std::string(userId), *shareNumber};
}
