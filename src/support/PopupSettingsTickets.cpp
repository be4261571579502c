// Support tickets: filing one from the settings popup, asking about it, and applying support's resolution.
#include "core/Game.h"
#include "engine/base/Date.h"
#include "engine/base/Log.h"
#include "model/CardPurchase.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "support/PopupSettings.h"
#include "ui/ViewRefs.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

constexpr const char* LogCategory = "support";
/// Support's own plate: a resolution that grants it is no refund and stays out of the refund list.
constexpr const char* DeveloperPlate = "01_Developer";

/// Lifts the settings popup's input blocker however the dialog step ends, a stopped routine included.
class BlockerLift {
public:
    // The blocker goes up when the object is built and comes down in the destructor, which also
    // runs when a stopped routine's frame is destroyed in the middle of the dialog.
    BlockerLift() { Set(true); }
    ~BlockerLift() { Set(false); }
    // A copy would lower the blocker at its own end, while the dialog of the first object may
    // still be open.
    BlockerLift(const BlockerLift&) = delete;
    BlockerLift& operator=(const BlockerLift&) = delete;

private:
    // The popup may be gone by the time the dialog step ends; DoIfNotNull then skips the change.
    static void Set(bool shown) {
        ui::Singleton<PopupSettings>::DoIfNotNull([shown](PopupSettings& popup) { ui::Show(popup.BlockInput, shown); });
    }
};

/// Counts the ticket routines started, so that a stopped one never empties the handle of the one that replaced it.
uint64_t ticketRuns = 0;

/// Empties the running-routine handle at every end but the first, as a restart relies on it.
class ProcessEnd {
public:
    // Each run takes the next number. If run 1 is replaced by run 2, the counter stands at 2 when
    // run 1 is destroyed, so 1 does not match and the handle of run 2 stays.
    ProcessEnd() : run(++ticketRuns) {}
    ~ProcessEnd() {
        if (run == ticketRuns) PopupSettings::supportProcess = {};
    }
    ProcessEnd(const ProcessEnd&) = delete;
    ProcessEnd& operator=(const ProcessEnd&) = delete;

private:
    uint64_t run;
};

// Starts the dialog on the hub instead of awaiting it, so the message does not depend on the
// support routine that asked for it. Without a bridge nothing is shown, and without a hub the
// prepared routine is dropped unstarted.
void ShowOnHub(CloudKit::AlertStyle style, std::string text) {
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) return;
    engine::Routine dialog = bridge->SystemPopup(style, ui::Localized("SUPPORTTICKET"), std::move(text),
                                                 ui::Localized("CLOSE"), "", "", "", "", nullptr, false);
    ui::Singleton<Game>::DoIfNotNull([&](Game& hub) { hub.StartRoutine(std::move(dialog)); });
}

/// The fresh profile of an account reset keeps what ties it to the platform account and to our servers.
std::shared_ptr<GamePlayer> ResetAccount(const std::shared_ptr<GamePlayer>& old) {
    std::shared_ptr<GamePlayer> fresh = GamePlayer::CreateNew();
    fresh->CheckedCloudKit = old->CheckedCloudKit;
    fresh->AccessToken = old->AccessToken;
    fresh->AccessTokenConfirmed = old->AccessTokenConfirmed;
    // Bindings go by the identity of the record, so the new profile has to be put in the place of
    // the old one explicitly.
    ui::MPBehaviour<>::ReplaceAssignment(ui::Bindable(old), ui::Bindable(fresh));
    // This comes after the last use of the old profile: the caller passes Game::gamePlayer itself
    // by reference, so from here on that parameter names the fresh one.
    Game::gamePlayer = fresh;
    return fresh;
}

// Sets the highest time seen to the corrected present and drops the card purchases dated after
// now: one dated tomorrow goes, one dated yesterday stays.
void ResetCheating(GamePlayer& player) {
    player.HighestNow = Game::CorrectedNow().ToBinary();
    player.InControl = true;
    const int64_t now = GamePlayer::Now(true).ToBinary();
    std::erase_if(player.CardPurchases, [now](const std::shared_ptr<CardPurchase>& purchase) {
        // Only an entry proven to lie in the future is erased; an empty entry or one with an
        // unreadable date is kept.
        if (!purchase) return false;
        const std::optional<engine::Date> when = engine::Date::FromBinary(purchase->date);
        const std::optional<engine::Date> current = engine::Date::FromBinary(now);
        // The stored binary forms are decoded first and compared by ticks, not as raw numbers.
        return when && current && when->Ticks() > current->Ticks();
    });
    player.FixupLongWaitings();
}

void ResetSpecialDeals(GamePlayer& player) {
    engine::Log::Info(LogCategory, "Reseting special deals");
    player.BoughtSpecialDeals.clear();
    player.AdSpecialDeals.clear();
    player.CurrentSpecialOffers.clear();
    player.CurrentSpeciealOfferTime = 0;
}

// The refund line appears from one gem upwards. With a message from support it follows on a line
// of its own; without one it is the whole text.
std::string ResolutionMessage(const GameMessage::SupportTicketResult& result) {
    std::string refund = result.Gems >= 1 ? ui::LocalizedFormat("REFUNDRESULT_0GEMS", result.Gems) : "";
    if (result.Message.empty()) return refund;
    return result.Message + "\n" + refund;
}

// Begins with a space because callers append it straight to the text of a report.
std::string SignedBy(const GamePlayer& player) {
    return " " + player.Name + " (" + player.CloudKitID + ")";
}

// Asks for a description, files it and, only once an id has come back, reports it to the team and
// confirms it to the player. The context set for the ticket is cleared both after a cancelled
// dialog and at the normal end.
engine::Routine FileTicket(std::shared_ptr<GamePlayer> player) {
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) co_return;
    CloudKit::SetLocalizations();
    std::string message;
    // Stays 0 when the dialog ends without a button being read, which counts as cancelled below.
    int answer = 0;
    {
        const BlockerLift blocker;
        // The callback writes into the message by reference; the message is declared outside this
        // block and so outlives the dialog.
        engine::Routine dialog = bridge->SystemPopup(
            CloudKit::InformationalAlertStyle, ui::Localized("SUPPORTTICKET"), ui::Localized("PROBLEMDESCRIPTION"),
            ui::Localized("POPUP_SEND"), ui::Localized("POPUP_CANCEL"), "", "", "",
            [&message](const std::string& typed, int&) { message = typed; }, true);
        while (dialog.Step()) {
            // The dialog yields an empty optional while it is open, then the pressed button.
            if (std::optional<std::optional<int>> given = dialog.Value<std::optional<int>>(); given && *given)
                answer = **given;
            co_await engine::NextFrame();
        }
    }
    // An empty description is treated like a cancel. The context is dropped too, or it would be
    // attached to the next ticket.
    if (answer <= 0 || message.empty()) {
        PopupSettings::SupportTicketContext.clear();
        co_return;
    }

    // A copy, because the static text can be changed while the request runs over several frames;
    // the request and the report thus carry the same context.
    const std::string context = PopupSettings::SupportTicketContext;
    bool filed = false;
    {
        // Stopping this routine destroys the request's routine, which takes its request off the network's queue.
        engine::Routine creation = bridge->CreateSupportTicket(message, context);
        while (creation.Step()) {
            const std::optional<std::string> id = creation.Value<std::string>();
            // An empty id does not count as filed: the profile stays without a ticket, and neither
            // report nor confirmation follows.
            if (id && !id->empty()) {
                player->SupportTicket = *id;
                engine::Log::Info(LogCategory, "Support ticket filed: {}", *id);
                player->AddActionCounter(1);
                ui::MPBehaviour<>::NotifyChange(player);
                filed = true;
            }
            co_await engine::NextFrame();
        }
    }
    if (filed) {
        PopupSettings::Report(context + message + SignedBy(*player), false);
        if (CloudKit* alive = CloudKit::Instance().Get())
            co_await alive->SystemPopup(CloudKit::InformationalAlertStyle, ui::Localized("SUPPORTTICKET"),
                                        ui::Localized("SUPPORTTICKEDCREATED"), ui::Localized("POPUP_OK"), "", "", "",
                                        "", nullptr, false);
    }
    PopupSettings::SupportTicketContext.clear();
}

// Asks for the state of the stored ticket and acts on the sign of Resolved: negative closes it
// without effects, zero leaves it open, positive applies the resolution.
engine::Routine CheckTicket(std::shared_ptr<GamePlayer> player) {
    CloudKit* bridge = CloudKit::Instance().Get();
    if (!bridge) co_return;
    std::optional<GameMessage::SupportTicketResult> result;
    {
        engine::Routine check = bridge->CheckSupportTicket(player->SupportTicket);
        while (check.Step()) {
            using Answer = std::optional<GameMessage::SupportTicketResult>;
            // The outer optional is empty when nothing of this type was yielded, the inner one
            // while there is no answer yet; only a full pair is kept.
            if (std::optional<Answer> given = check.Value<Answer>(); given && *given) result = **given;
            co_await engine::NextFrame();
        }
    }
    // Without an answer the ticket id stays in the profile, so the next run asks again.
    if (!result) co_return;
    if (result->Resolved < 0) {
        engine::Log::Info(LogCategory, "Support ticket closed without effects");
        player->AddActionCounter(1);
        player->SupportTicket.clear();
        ui::MPBehaviour<>::NotifyChange(player);
    } else if (result->Resolved == 0) {
        engine::Log::Info(LogCategory, "Support ticket not resolved yet");
        ShowOnHub(CloudKit::WarningAlertStyle, ui::Localized("SUPPORTTICKETNOTYET"));
    } else {
        PopupSettings::ApplyResolution(*result);
    }
}

} // namespace

// The stored ticket id decides the path: none files a new ticket, any other is checked. The local
// pointer keeps the profile alive across the frames waited, even if an account reset replaces the
// current one.
engine::Routine PopupSettings::SupportTicket() {
    if (!CloudKit::Instance()) co_return;
    const ProcessEnd end;
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) co_return;
    if (player->SupportTicket.empty())
        co_await FileTicket(player);
    else
        co_await CheckTicket(player);
}

std::string PopupSettings::ApplyResolution(const GameMessage::SupportTicketResult& result) {
    if (!Game::gamePlayer) return {};
    // The answer and the profile name people: the log keeps the numbers only.
    engine::Log::Info(LogCategory, "Support ticket resolved: {} gems", result.Gems);
    if (result.ResetAccount) ResetAccount(Game::gamePlayer);
    // Taken only after a possible account reset, so that the gems and all later changes land on
    // the fresh profile and not on the replaced one.
    GamePlayer& player = *Game::gamePlayer;
    player.HardCurrency += result.Gems;
    if (result.ResetCheating) ResetCheating(player);
    if (result.ResetChallenges) player.ResetChallenges();
    if (result.ResetSeason) player.ResetSeason();
    if (result.ResetTrophyHunt) player.ResetTrophyHunt();
    // Both the flag and a positive count are needed; a count of 0 leaves the trophies as they are.
    if (result.ForceTrophies && result.ForceTrophiesCount > 0) {
        player.Trophies = result.ForceTrophiesCount;
        player.HasUpdatedOwnData = false;
    }
    if (result.ResetSpecialDeals) ResetSpecialDeals(player);
    if (result.Plate != DeveloperPlate) player.GemRefunds.push_back(player.SupportTicket);
    if (!result.Plate.empty()) player.AddPlateToUnlock(result.Plate);
    player.AddActionCounter(1);
    player.SupportTicket.clear();
    // Views are told once, after the last change to the profile, so they do not redraw from a
    // half-applied resolution.
    ui::MPBehaviour<>::NotifyChange(Game::gamePlayer);

    const std::string message = ResolutionMessage(result);
    ShowOnHub(CloudKit::InformationalAlertStyle, message);
    Report(SupportTicketContext + message + SignedBy(player), false);
    return message;
}
