// Native messages, links and share codes: what the phone tells the hub, and the links and copied codes that unlock
// the community plate or start a friend request.
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/assets/Assets.h"
#include "engine/base/Contains.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "model/FriendData.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "social/PopupFriendList.h"
#include "social/PopupSharePlate.h"
#include "ui/Localization.h"
#include "ui/PopupSimpleMessage.h"
#include "ui/PopupSystem.h"

#include <algorithm>

std::function<void(std::shared_ptr<FriendData>)> Game::BecomeFriends;
std::function<void()> Game::UpdateOwnFriendEntry = &PopupFriendList::UpdateOwnData;

namespace {

constexpr const char* LogCategory = "game";
constexpr std::string_view PromotionMark = "plt=";
/// The plate that the community's promotion link grants.
constexpr const char* CommunityPlate = "74_Community";

using Key = schema::Localization::EKey;

host::Host* TheHost() {
    engine::World* world = engine::World::TryCurrent();
    return world ? world->Get<host::Host>() : nullptr;
}

std::string Text(Key key) {
    if (!Game::localization) return std::string(schema::Localization::KeyName(key));
    return Game::localization->Get(key, true);
}

/// An empty code matches nothing, not every "plt=".
bool HoldsPromotion(const std::string& text, const std::string& code) {
    if (code.empty()) return false;
    return text.find(std::string(PromotionMark) + code) != std::string::npos;
}

/// What a share link is answered with: a message, or (no title) the friend request.
struct LinkAnswer {
    Key Title = Key(0);
    Key Message = Key(0);
    bool Invitation = false;
};

LinkAnswer AnswerFor(const PopupSharePlate::VerifiedCode& code, const GamePlayer& player) {
    if (code.userId.empty()) return {Key::EXPIREDINVITATIONTITLE, Key::EXPIREDINVITATION};
    if (code.userId == player.CloudKitID) return {Key::INVITINGSELFTITLE, Key::INVITINGSELF};
    const bool friends = std::any_of(player.FriendList.begin(), player.FriendList.end(),
                                     [&](const auto& entry) { return entry && entry->userID == code.userId; });
    if (friends) return {Key::ALREADYHAVETHISFRIENDTITLE, Key::ALREADYHAVETHISFRIEND};
    if (engine::Contains(player.FriendIdsAdded, code.userId + "-" + std::to_string(code.shareNumber)))
        return {Key::EXPIREDINVITATIONTITLE, Key::EXPIREDINVITATION};
    LinkAnswer invitation;
    invitation.Invitation = true;
    return invitation;
}

bool CanAnswer(const LinkAnswer& answer) {
    if (answer.Invitation) return bool(Game::BecomeFriends);
    return ui::Singleton<PopupSimpleMessage>::Instance().IsSet();
}

void ShowMessage(const LinkAnswer& answer) {
    auto message = std::make_shared<SimpleMessage>(Text(answer.Title), Text(answer.Message), Text(Key::POPUP_OK),
                                                   nullptr, nullptr);
    ui::Singleton<PopupSimpleMessage>::DoIfNotNull([&](PopupSimpleMessage& popup) {
        popup.Assign(message);
        popup.popup.Show();
    });
}

void Invite(const PopupSharePlate::VerifiedCode& code, const std::shared_ptr<GamePlayer>& player) {
    ui::MPBehaviour<>::NotifyChange(player);
    // The popup shows the inviter once the servers have answered the lookup.
    std::shared_ptr<FriendData> invited = FriendData::LookUp(code.userId);
    invited->AddFriendCode = code.userId + "-" + std::to_string(code.shareNumber);
    Game::BecomeFriends(std::move(invited));
}

} // namespace

// ---- Native messages ----

void Game::APNDeviceToken(const std::string& token) {
    if (token.empty() || token == APNToken) return;
    APNToken = token;
    if (UpdateOwnFriendEntry) UpdateOwnFriendEntry();
}

void Game::CloudKitError(const std::string& error) {
    cloudkitErrors += error;
    cloudkitErrors += '\n';
}

void Game::FAQ(const std::string&) {
    if (host::Host* phone = TheHost()) phone->Links.Open(Text(Key::FAQURL));
}

void Game::ReportName(const std::string&) {
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) return;
    StartRoutine(bridge->SystemPopup(CloudKit::InformationalAlertStyle, Text(Key::REPORTNAME),
                                     Text(Key::REPORTNAMEHOWTO), Text(Key::CLOSE), "", "", "", "", nullptr, false));
}

void Game::OnReceivedMemoryWarning(const std::string&) {
    engine::Log::Info(LogCategory, "Received memory warning");
    if (engine::Assets* assets = engine::Assets::OfCurrentWorld()) assets->UnloadUnused();
}

// ---- Links and share codes ----

void Game::ProcessSchema(const std::string&) {
    const std::shared_ptr<GamePlayer> player = gamePlayer;
    if (!player) return;
    const std::string& promotion = settings().PromotionCode;
    std::string link = CloudKit::GetSchemaUrl();

    if (link.empty() && !CloudKit::clipboard.empty() && !engine::Contains(ProcessedClipboards, CloudKit::clipboard)) {
        const std::string copied = CloudKit::clipboard;
        if (HoldsPromotion(copied, promotion)) {
            player->AddPlateToUnlock(CommunityPlate);
            ProcessedClipboards.push_back(copied);
            return;
        }
        // One's own code is ignored without a word: the player has just copied it to share it.
        const PopupSharePlate::VerifiedCode code = PopupSharePlate::VerifyUserId(copied);
        if (!code.userId.empty() && code.userId != player->CloudKitID) {
            link = copied;
            ProcessedClipboards.push_back(copied);
        }
        CloudKit::clipboard.clear();
    }

    if (HoldsPromotion(link, promotion)) {
        player->AddPlateToUnlock(CommunityPlate);
        // Answered: left pending, it would keep the copied share codes from being read for the rest of the run.
        CloudKit::schemaUrl.clear();
        return;
    }
    if (link.empty()) return;

    const PopupSharePlate::VerifiedCode code = PopupSharePlate::VerifyUserId(link);
    const LinkAnswer answer = AnswerFor(code, *player);
    if (!CanAnswer(answer)) {
        // In a race there are no popups to answer with: the meta screen's start-up asks again.
        CloudKit::schemaUrl = link;
        return;
    }
    engine::Log::Info(LogCategory, "Schema: {}", link);
    PopupSystem::HideAllPopupsEverywhere();
    if (answer.Invitation)
        Invite(code, player);
    else
        ShowMessage(answer);
    CloudKit::schemaUrl.clear();
}
