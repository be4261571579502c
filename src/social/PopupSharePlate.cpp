/*
 * Builds friend links for sharing and reads them back out of copied text. GetMyShareUrl spends a
 * link number and appends the check code from CheckNumber; VerifyUserId cuts the last complete
 * link out of the text with FindLink, computes the same code again and compares. Both ends read
 * FriendLinkSalt from the settings, so a link verifies only under the salt it was built with.
 * Share starts the player's registration instead of sharing while CreatedFriendList is unset.
 */
#include "social/PopupSharePlate.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Codec.h"
#include "engine/base/Format.h"
#include "engine/base/Hash.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "social/PopupFriendList.h"
#include "ui/Localization.h"
#include "ui/PopupSystem.h"
#include "ui/ViewRefs.h"

#include <cstdlib>

COMPONENT(PopupSharePlate, BASE(ui::MPBehaviour<>), FIELDS(popup, PlateParent, CommentText), HANDLERS(Share));

namespace {

// The parser relies on the first three marks standing in this order with nothing but digits after
// "&id=". The name and plate follow the check code and are not read back.
constexpr std::string_view UserMark = "friend=";
constexpr std::string_view ShareMark = "&id=";
constexpr std::string_view CheckMark = "&code=";
constexpr std::string_view NameMark = "&name=";
constexpr std::string_view PlateMark = "&plate=";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns `from` unchanged when no digit stands there, so a run of digits may be empty.
size_t DigitsEnd(std::string_view text, size_t from) {
    size_t end = from;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    return end;
}

/// Where "&id=", digits and "&code=" begin on `line` for the last time, or npos.
size_t LastAnchor(std::string_view line) {
    size_t found = std::string_view::npos;
    for (size_t at = line.find(ShareMark); at != std::string_view::npos; at = line.find(ShareMark, at + 1)) {
        const size_t digitsEnd = DigitsEnd(line, at + ShareMark.size());
        // substr shortens its length at the end of the line, so a line that stops right after the
        // digits compares unequal instead of being read past its end.
        if (line.substr(digitsEnd, CheckMark.size()) == CheckMark) found = at;
    }
    return found;
}

/// The pieces of the last complete link of one line: the user id runs from the last "friend=" that comes before
/// the last "&id=<digits>&code=" up to it.
struct LinkPieces {
    // These are views into the scanned text and must not outlive it.
    std::string_view userId, shareDigits, checkDigits;
};

std::optional<LinkPieces> LinkOnLine(std::string_view line) {
    const size_t anchor = LastAnchor(line);
    // An anchor closer to the start than the length of "friend=" leaves no room for that mark, and
    // the unsigned subtraction below would wrap around.
    if (anchor == std::string_view::npos || anchor < UserMark.size()) return std::nullopt;
    // rfind takes the last allowed start, so the mark ends at or before the anchor. In
    // "friend=abc&id=5&code=9" the anchor is 10 and the search starts at 3; the mark is found at
    // 0, and the user id is the 3 characters from 7, "abc".
    const size_t user = line.rfind(UserMark, anchor - UserMark.size());
    if (user == std::string_view::npos) return std::nullopt;
    LinkPieces pieces;
    const size_t userBegin = user + UserMark.size();
    pieces.userId = line.substr(userBegin, anchor - userBegin);
    const size_t shareBegin = anchor + ShareMark.size();
    const size_t shareEnd = DigitsEnd(line, shareBegin);
    pieces.shareDigits = line.substr(shareBegin, shareEnd - shareBegin);
    const size_t checkBegin = shareEnd + CheckMark.size();
    pieces.checkDigits = line.substr(checkBegin, DigitsEnd(line, checkBegin) - checkBegin);
    return pieces;
}

/// A link on the first line that holds one; copied texts run on for pages, and a scan stays linear in them.
std::optional<LinkPieces> FindLink(std::string_view text) {
    size_t begin = 0;
    // The last line sets `begin` to size + 1, which ends the loop. An empty text is still tried
    // once, as one empty line, and so is the gap inside "\r\n".
    while (begin <= text.size()) {
        size_t end = text.find_first_of("\r\n", begin);
        if (end == std::string_view::npos) end = text.size();
        // The first line with a complete link decides: if its check code fails later, the
        // following lines are not tried.
        if (std::optional<LinkPieces> pieces = LinkOnLine(text.substr(begin, end - begin))) return pieces;
        begin = end + 1;
    }
    return std::nullopt;
}

} // namespace

int64_t PopupSharePlate::CheckNumber(std::string_view userId, int32_t shareNumber) {
    std::string hashed(userId);
    // For user "abc" and link number 5 the hashed text is "abc5" followed by the salt. Changing
    // this order or the salt invalidates the links already sent out.
    hashed += std::to_string(shareNumber);
    hashed += Game::settings().FriendLinkSalt;
    return std::llabs(int64_t(engine::StringHash(hashed)));
}

PopupSharePlate::VerifiedCode PopupSharePlate::VerifyUserId(std::string_view text) {
    const std::optional<LinkPieces> pieces = FindLink(text);
    if (!pieces) return {};
    const std::optional<int32_t> shareNumber = engine::ParseInt32(pieces->shareDigits);
    const std::optional<int64_t> check = engine::ParseInt64(pieces->checkDigits);
    if (!shareNumber || !check) {
        engine::Log::Warning("friends", "A friend link's numbers do not read: \"{}\" and \"{}\"", pieces->shareDigits,
                             pieces->checkDigits);
        return {};
    }
    // A wrong code gives the same empty result as a text without a link, and unlike unreadable
    // numbers it is not logged.
    if (*check != CheckNumber(pieces->userId, *shareNumber)) return {};
    return {std::string(pieces->userId), *shareNumber};
}

std::string PopupSharePlate::GetMyShareUrl(const std::string& userId) {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return "";
    // No link number is spent on this path, so a caller may simply ask again later.
    if (!player->CreatedFriendList) {
        PopupFriendList::UpdateOwnData();
        return "";
    }
    // The counter moves before the link is built, so the link carries the new number: 4 becomes 5,
    // and a negative value starts again at 1.
    player->FriendShareId = std::max(player->FriendShareId, 0) + 1;
    ui::MPBehaviour<>::NotifyChange(player);
    const std::string& prefix = Game::settings().CNVersion ? Game::ShareFriendUrlCn : Game::ShareFriendUrl;
    std::string link = prefix;
    link += UserMark;
    link += userId;
    link += ShareMark;
    link += std::to_string(player->FriendShareId);
    link += CheckMark;
    link += std::to_string(CheckNumber(userId, player->FriendShareId));
    link += NameMark;
    // Encoding keeps an "&" in the name from opening a parameter. The parser takes the last
    // "&id=<digits>&code=" of a line, so a raw name containing one would be mistaken for the
    // link's own.
    link += engine::PercentEncode(player->Name);
    link += PlateMark;
    link += player->Plate;
    return link;
}

void PopupSharePlate::Assign(std::shared_ptr<FriendData> own) {
    ui::MPBehaviour<FriendData>::Assign(own);
    if (!own) return;
    if (PlateParent) NamePlate::SpawnInto(*this, *this, *PlateParent, own->plate, own->name, false);
    // The flag is read here and nowhere else, so it has to be set before the popup is assigned;
    // setting it later does not change the text.
    ui::SetText(CommentText, ui::Localized(needToAddFriend ? "NEEDFRIENDSTOPLAY" : "SHARECARPLATE"));
}

void PopupSharePlate::Share() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    const std::shared_ptr<FriendData> own = AssignedTo();
    if (!player || !own) return;
    // Tested here as well as in GetMyShareUrl, so that the empty link returned for an unregistered
    // player does not reach the share sheet.
    if (!player->CreatedFriendList) {
        PopupSystem::HideAllPopupsEverywhere();
        // The player can share once the servers know the profile.
        PopupFriendList::UpdateOwnData();
        return;
    }
    // The number is spent as soon as the link is built, whatever the player then does in the share
    // sheet.
    const std::string link = GetMyShareUrl(own->userID);
    CloudKit::ShareString(engine::Format(ui::Localized("SHARELINKDESCRIPTION_0NAME"), own->name), link);
    PopupSystem::HideAllPopupsEverywhere();
}

// The popup holds a single plate, so the target object makes no difference here or in GetPlate.
void PopupSharePlate::SetPlate(NamePlate* shown, engine::Object&) {
    plate = engine::Ref<NamePlate>(shown);
}

NamePlate* PopupSharePlate::GetPlate(engine::Object&) {
    return plate.Get();
}
