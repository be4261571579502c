/*
 * Runs the chat of the challenge in focus: it asks for recent lines, takes in pushed ones, and
 * keeps them sorted, free of repeats and capped in `allMessages`, from which the bubbles are
 * assigned. FocusedChallenge decides which room counts, and Assign, posting and receiving all
 * depend on it. A sent line sets `waitingForMessage`, which holds the input until
 * ProcessNewMessage sees the matching answer. Gaps in the line ids are found after a delay by
 * CheckMessageIds, which relies on `receivedIds` and on the id range the last datagram gave.
 */
#include "social/ChallengeChatUI.h"

#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/InputField.h"
#include "engine/canvas/LayoutGroup.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "model/ChallengeData.h"
#include "net/CloudKit.h"
#include "net/GameMessage.h"
#include "net/GameNetwork.h"
#include "social/ChallengePageUI.h"
#include "social/ChatInputBar.h"
#include "social/PopupSharePlate.h"
#include "ui/EmojiedText.h"
#include "ui/Localization.h"
#include "ui/MultiAssignment.h"
#include "ui/ToastSystem.h"
#include "ui/ViewRefs.h"

#include <algorithm>

COMPONENT(ChatItem, BASE(ui::MPBehaviour<>),
          FIELDS(NamePlateParent, ChatText, FirstBG, OtherBG, LayoutGroup, Left, Right, Invitation, PlateLoadingObject),
          HANDLERS(OnClick));
COMPONENT(ChallengeChatUI, BASE(ui::MPBehaviour<>),
          FIELDS(OPTIONAL(ChatInput), OPTIONAL(ChatSendButtonEnabled), OPTIONAL(ChatSendButtonDisabled), BeFirst),
          HANDLERS(Chat, SharePlateToChat));

int32_t ChallengeChatUI::MaxMessageLenght = 128;
// Caps the kept lines and also limits how far back CheckMessageIds looks for missing ones.
int32_t ChallengeChatUI::HistoryLenght = 50;

namespace {

std::string Trimmed(std::string text) {
    // For a blank text the search finds nothing and everything is erased; the next line then adds
    // one to `npos`, which wraps to 0, and erases from the start of an empty string.
    text.erase(0, text.find_first_not_of(" \t\r\n"));
    text.erase(text.find_last_not_of(" \t\r\n") + 1);
    return text;
}

// Indexes into the bubble's lists. Texts and backgrounds use the two sides; the plate parents have
// a third place, for an invitation.
constexpr size_t LeftSide = 0;
constexpr size_t RightSide = 1;
constexpr size_t InvitationPlace = 2;
/// The name of local diagnostic lines.
constexpr const char* DebugSender = "Debug";

bool IsShareLink(const std::string& text) {
    return !PopupSharePlate::VerifyUserId(text).userId.empty();
}

template <class T>
T* At(const std::vector<engine::Ref<T>>& list, size_t index) {
    // A list shorter than expected yields null, which the callers treat as nothing to draw.
    return index < list.size() ? list[index].Get() : nullptr;
}

void SetAlpha(engine::Image* image, float alpha) {
    if (!image) return;
    glm::vec4 color = image->Color;
    color.a = alpha;
    image->Color = color;
    image->SetDirty();
}

void ShowObject(engine::Object* object, bool shown) {
    if (object) object->SetActive(shown);
}

} // namespace

// ---- A bubble ----

void ChatItem::Assign(std::shared_ptr<ChatData> line) {
    ui::MPBehaviour<ChatData>::Assign(line);
    if (!line) return;
    const PopupSharePlate::VerifiedCode code = PopupSharePlate::VerifyUserId(line->Message);
    // The link is stored for ordinary lines too, with an empty user id; that clears what an
    // earlier line left and is what OnClick tests.
    link = {code.userId, code.shareNumber};
    if (!code.userId.empty()) {
        // A message that holds a share link is drawn as an invitation: just the plate, with both
        // sides hidden and the text not set.
        if (engine::Object* place = At(NamePlateParent, InvitationPlace))
            NamePlate::SpawnInto(*this, *this, *place, line->NamePlate.Plate, line->NamePlate.Name, false);
        ui::ShowAll(PlateLoadingObject, true);
        ui::Show(Left, false);
        ui::Show(Right, false);
        ui::Show(Invitation, true);
        return;
    }
    ui::Show(Invitation, false);
    const size_t side = line->Right ? RightSide : LeftSide;
    if (LayoutGroup)
        LayoutGroup->Alignment = line->Right ? engine::ChildAlignment::UpperRight : engine::ChildAlignment::UpperLeft;
    ui::Show(Right, line->Right);
    ui::Show(Left, !line->Right);
    engine::Image* first = At(FirstBG, side);
    engine::Image* other = At(OtherBG, side);
    // Each side has two backgrounds, one for the line that opens a run by the same sender and one
    // for those that follow; exactly one of them is switched on.
    ShowObject(first ? &first->GetObject() : nullptr, line->IsFirst);
    ShowObject(other ? &other->GetObject() : nullptr, !line->IsFirst);
    const float alpha = line->IsMine ? 1.0f : OthersAlpha;
    SetAlpha(first, alpha);
    SetAlpha(other, alpha);
    // Received text goes through the filter here, whatever its sender did with it before posting.
    if (EmojiedText* text = At(ChatText, side)) StartRoutine(text->SetText(Game::ProfanityFilter(line->Message)));
    engine::Object* place = At(NamePlateParent, side);
    if (!place) return;
    if (line->IsFirst) {
        NamePlate::SpawnInto(*this, *this, *place, line->NamePlate.Plate, line->NamePlate.Name, false);
        // The loading marks stay on until SetPlate receives the plate and hides them.
        ui::ShowAll(PlateLoadingObject, true);
        return;
    }
    // A following line has no plate. Plates left from an earlier assignment are destroyed, other
    // children are just hidden, and the reference is cleared so that GetPlate returns none.
    for (engine::Object* child : place->Children()) {
        if (child->GetComponent<NamePlate>())
            engine::World::Current().Destroy(*child);
        else
            child->SetActive(false);
    }
    namePlate = {};
}

void ChatItem::OnClick() {
    const std::shared_ptr<ChatData> line = AssignedTo();
    // A bubble without a share link does not react to clicks.
    if (!line || link.first.empty()) return;
    CloudKit::schemaUrl = line->Message;
    ui::Singleton<Game>::DoIfNotNull([](Game& hub) { hub.ProcessSchema(""); });
}

void ChatItem::SetPlate(NamePlate* shown, engine::Object&) {
    namePlate = engine::Ref<NamePlate>(shown);
    ui::ShowAll(PlateLoadingObject, false);
}

NamePlate* ChatItem::GetPlate(engine::Object&) {
    return namePlate.Get();
}

// ---- The panel ----

void ChallengeChatUI::OnRemoved() {
    // Undoes the registration made in Assign, before the base class handles the removal.
    if (GameNetwork* network = GameNetwork::Instance().Get())
        network->UnRegisterHadler(GameMessage::Type::NewChatMessage);
    ui::MPBehaviour<GamePlayer>::OnRemoved();
}

engine::InputField* ChallengeChatUI::Input() {
    // The field is looked up once and then kept; while the page or its bar is not there the result
    // is null and the next call tries again.
    if (ChatInput) return ChatInput.Get();
    // The page keeps the bar apart from the list the chat scrolls in.
    ChallengePageUI* page = ui::Singleton<ChallengePageUI>::Instance().Get();
    ChatInputBar* bar = page && page->InputBar ? page->InputBar->GetComponent<ChatInputBar>() : nullptr;
    if (bar) ChatInput = bar->Field;
    return ChatInput.Get();
}

std::shared_ptr<ChallengeData> ChallengeChatUI::FocusedChallenge() const {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    // Null means that no room is in focus: no player, another view, or an index outside the
    // player's challenges. Callers then neither send nor keep lines.
    if (!player || ChallengePageUI::CurrentView != ChallengePageUI::View::CHALLENGE) return nullptr;
    const int32_t index = ChallengePageUI::CurrentViewID;
    if (index < 0 || size_t(index) >= player->CurrentChallenge.size()) return nullptr;
    return player->CurrentChallenge[size_t(index)];
}

void ChallengeChatUI::Assign(std::shared_ptr<GamePlayer> player) {
    ui::MPBehaviour<GamePlayer>::Assign(player);
    BindInput();
    if (engine::InputField* input = Input()) input->CharacterLimit = MaxMessageLenght;
    const std::shared_ptr<ChallengeData> room = FocusedChallenge();
    if (!room) {
        allMessages.clear();
        receivedIds.clear();
        ShowLines();
        // Forgetting the room makes a later return to it load its lines again.
        askedForRecentMessages.clear();
        return;
    }
    GameNetwork::SetWorkChoiceBase(room->ID);
    // Assigning the same room again keeps its lines and sends no second request.
    if (askedForRecentMessages == room->ID) return;
    allMessages.clear();
    // Cleared together with the lines: ids left from another room would make CheckMessageIds take
    // this room's lines for received.
    receivedIds.clear();
    ShowLines();
    engine::Ref<GameNetwork> network = GameNetwork::Instance();
    if (!network) return;
    engine::Ref<ChallengeChatUI> self(this);
    // Registered before the request is sent, so that the answer finds its handler. The reference
    // is tested on each call because the panel may be gone by then.
    network->RegisterDefaultHandler(GameMessage::Type::NewChatMessage, [self](const std::vector<uint8_t>& datagram) {
        if (ChallengeChatUI* chat = self.Get()) return chat->ProcessNewMessage(datagram);
        return true;
    });
    auto request = std::make_shared<GameMessage>(GameMessage::Type::NewChatMessage, nullptr, true,
                                                 GameMessage::TransportMode::Any);
    GameMessage::RecentMessages(*request, room->ID, nullptr);
    network->SendMessage(request, false);
    // Set last: without a network the method has already returned, and the next assignment tries
    // again.
    askedForRecentMessages = room->ID;
}

void ChallengeChatUI::Post(const std::string& line) {
    const std::shared_ptr<ChallengeData> room = FocusedChallenge();
    engine::Ref<GameNetwork> network = GameNetwork::Instance();
    if (!room || !network) return;
    auto request = std::make_shared<GameMessage>(GameMessage::Type::NewChatMessage, nullptr, true,
                                                 GameMessage::TransportMode::Any);
    GameMessage::SendChatMessage(*request, line, room->ID, room->OwnRecordId);
    // The id to look for in the answer; it is stored before BindInput, which locks the input
    // because of it.
    waitingForMessage = request->MessageWeakId;
    network->SendMessage(request, false);
    BindInput();
}

void ChallengeChatUI::Chat() {
    engine::InputField* input = Input();
    if (!input) return;
    const std::string typed = input->Text;
    // The test uses the trimmed and filtered text, so a line of spaces, or one the filter empties,
    // is not sent. One line at a time may be on its way.
    if (Game::ProfanityFilter(Trimmed(typed)).empty() || waitingForMessage) return;
    // Leaves before the field is cleared, so the typed text survives when no room is in focus.
    if (!FocusedChallenge()) return;
    Post(Game::ProfanityFilter(typed));
    input->Clear();
}

void ChallengeChatUI::SharePlateToChat() {
    const std::shared_ptr<GamePlayer> player = Game::gamePlayer;
    if (!player) return;
    const std::string link = PopupSharePlate::GetMyShareUrl(player->CloudKitID);
    // Looks for the player's id in the kept lines, whoever posted them. A link that has dropped
    // out of the history no longer counts, so the plate can then be shared again.
    const bool shared = std::any_of(allMessages.begin(), allMessages.end(), [&](const std::shared_ptr<ChatData>& line) {
        return PopupSharePlate::VerifyUserId(line->Message).userId == player->CloudKitID;
    });
    if (shared) {
        ToastSystem::Show(ui::Localized("ALREADYSHAREDPLATE"));
        return;
    }
    if (waitingForMessage || link.empty() || !FocusedChallenge()) return;
    Post(link);
}

bool ChallengeChatUI::ProcessNewMessage(const std::vector<uint8_t>& datagram) {
    // The second byte is compared with the id of the sent request. This comes before reading the
    // line and checking the room, so the input is released even when the rest of the datagram is
    // then ignored.
    if (waitingForMessage && datagram.size() > 1 && datagram[1] == *waitingForMessage) {
        waitingForMessage.reset();
        BindInput();
    }
    wire::NewChatMessage line;
    try {
        line = GameMessage::NewChatMessage(datagram);
    } catch (const std::exception& error) {
        engine::Log::Warning("chat", "A chat line does not read: {}", error.what());
        return true;
    }
    // Pushed lines reach the panel in every view: only those of the room in focus belong here.
    const std::shared_ptr<ChallengeData> room = FocusedChallenge();
    if (!room) return true;
    responseIdsFrom = line.firstLine;
    responseIdsTo = line.lastLine;
    if (line.lineId < 1 || line.room != room->ID) return true;
    // Noted before the sender is looked up: a line dropped below for want of a known or named
    // sender is not requested again.
    receivedIds.insert(line.lineId);

    auto chatLine = std::make_shared<ChatData>();
    bool found = false;
    for (const std::shared_ptr<DuelPair>& pair : room->PairedDuels()) {
        for (const auto& [entry, right] :
             {std::pair{pair->Assignment1(), false}, std::pair{pair->Assignment2(), true}}) {
            // The entry also tells the side: a pair's first assignment speaks on the left, its
            // second on the right. `found` is tested here because leaving the inner loop would not
            // end the outer one.
            if (found || !entry || entry->ID != line.recordId) continue;
            found = true;
            if (entry->Name.empty()) return true;
            chatLine->NamePlate = NamePlateSerialization(entry->Name, entry->Plate);
            chatLine->Right = right;
        }
    }
    if (!found) return true;
    chatLine->Id = line.lineId;
    chatLine->Message = line.text;
    // A starting value; SortMessages works it out anew for each line that has one before it.
    chatLine->IsFirst = true;
    chatLine->ownerID = line.recordId;
    chatLine->IsMine = line.recordId == room->OwnRecordId;
    for (const std::shared_ptr<ChatData>& kept : allMessages) {
        // Debug lines are passed over because AddDebugLine makes up their ids, which may equal
        // that of a real line.
        if (kept->Debug || kept->Id != chatLine->Id) continue;
        engine::Log::Info("chat", "Skipping message becasue of same ID: {} {}", kept->Message, chatLine->Message);
        return true;
    }
    allMessages.push_back(chatLine);
    SortMessages();
    StartRoutine(CheckMessageIds(engine::Ref<ChallengeChatUI>(this)));
    ShowLines();
    return true;
}

void ChallengeChatUI::ShowLines() {
    AssignSubArray<ChatData, ChatItem>(allMessages, items, 1);
    ui::Show(BeFirst, allMessages.empty());
}

void ChallengeChatUI::SortMessages() {
    // One removal is enough, as lines are added one at a time: the 51st pushes out the front one,
    // which the previous sort left as the lowest id.
    if (allMessages.size() > size_t(HistoryLenght)) allMessages.erase(allMessages.begin());
    std::stable_sort(
        allMessages.begin(), allMessages.end(),
        [](const std::shared_ptr<ChatData>& a, const std::shared_ptr<ChatData>& b) { return a->Id < b->Id; });
    // Compares neighbours in a copy, so erasing does not shift the indexes. Of three equal lines
    // in a row by one sender, the second and third go and the lowest id stays. The erase matches
    // the pointer, not the text, so the same words said elsewhere remain.
    const std::vector<std::shared_ptr<ChatData>> sorted = allMessages;
    for (size_t index = 1; index < sorted.size(); ++index)
        if (sorted[index]->ownerID == sorted[index - 1]->ownerID &&
            sorted[index]->Message == sorted[index - 1]->Message)
            std::erase(allMessages, sorted[index]);
    // Runs after the repeats are gone, since the flag depends on the line before. Senders 7, 7, 8
    // give the second line false and the third true. A line after a share link opens a new run
    // even from the same sender.
    for (size_t index = 1; index < allMessages.size(); ++index) {
        const ChatData& before = *allMessages[index - 1];
        allMessages[index]->IsFirst = allMessages[index]->ownerID != before.ownerID || IsShareLink(before.Message);
    }
}

engine::Routine ChallengeChatUI::CheckMessageIds(engine::Ref<ChallengeChatUI> self) {
    ChallengeChatUI* chat = self.Get();
    // Lines that arrive during the wait share the check already under way.
    if (!chat || chat->checkingMessageIds) co_return;
    chat->checkingMessageIds = true;
    co_await engine::Seconds(Game::NetworkUPDTimeout);
    chat = self.Get();
    if (!chat) co_return;
    // Cleared before the exits below, or one check with nothing to ask for would block later ones.
    chat->checkingMessageIds = false;
    // Only the newest lines are ever kept, and a line once received is never asked for again: a line the panel
    // dropped itself (a repeat, one past the cap) would otherwise come back at every check.
    const int32_t oldestKept = std::max(chat->responseIdsFrom, chat->responseIdsTo - HistoryLenght + 1);
    // With a range of 3 to 80 and a history of 50, the scan starts at 80 - 50 + 1 = 31. The loop
    // never goes below 1, the lowest id a line can have.
    std::vector<uint16_t> missing;
    for (int32_t id = std::max(oldestKept, 1); id <= chat->responseIdsTo; ++id)
        if (!chat->receivedIds.contains(id)) missing.push_back(uint16_t(id));
    const std::shared_ptr<ChallengeData> room = chat->FocusedChallenge();
    engine::Ref<GameNetwork> network = GameNetwork::Instance();
    if (missing.empty() || !room || !network) co_return;
    auto request = std::make_shared<GameMessage>(GameMessage::Type::NewChatMessage, nullptr, true,
                                                 GameMessage::TransportMode::Any);
    // Unlike the request in Assign, this one names the lines it wants.
    GameMessage::RecentMessages(*request, room->ID, &missing);
    network->SendMessage(request, false);
}

void ChallengeChatUI::BindInput() {
    const bool mayChat = !waitingForMessage;
    engine::InputField* input = Input();
    if (input) input->SetInteractable(mayChat);
    // The same test as in Chat, so the button is ready just when a tap would have something to
    // send.
    ShowSendButton(mayChat && input && !Game::ProfanityFilter(Trimmed(input->Text)).empty());
    // The sending mark belongs to the page's input bar.
    ui::Singleton<ChallengePageUI>::DoIfNotNull(
        [mayChat](ChallengePageUI& page) { ui::Show(page.SendingMessageIndicator, !mayChat); });
    // While an answer is awaited this starts CheckInput, which calls back here after its delay,
    // and so on until the wait is over. The flag keeps it to one such routine.
    if (!mayChat && GetObject().ActiveInHierarchy() && !checkingInput)
        StartRoutine(CheckInput(engine::Ref<ChallengeChatUI>(this)));
}

void ChallengeChatUI::ShowSendButton(bool ready) {
    ChallengePageUI* page = ui::Singleton<ChallengePageUI>::Instance().Get();
    ChatInputBar* bar = page && page->InputBar ? page->InputBar->GetComponent<ChatInputBar>() : nullptr;
    // Without the page's bar there is no button to change; a face that is not set leaves the
    // current picture.
    if (!bar || !bar->SendButton) return;
    const engine::Asset<engine::Sprite>& face = ready ? ChatSendButtonEnabled : ChatSendButtonDisabled;
    if (face) bar->SendButton->SetSprite(face);
    if (engine::Button* button = bar->SendButton->GetObject().GetComponent<engine::Button>())
        button->SetInteractable(ready);
}

engine::Routine ChallengeChatUI::CheckInput(engine::Ref<ChallengeChatUI> self) {
    if (ChallengeChatUI* chat = self.Get()) chat->checkingInput = true;
    co_await engine::Seconds(Game::NetworkUPDTimeout);
    ChallengeChatUI* chat = self.Get();
    if (!chat) co_return;
    // Must be cleared before BindInput, which would otherwise not start the next round.
    chat->checkingInput = false;
    chat->BindInput();
}

void ChallengeChatUI::AddDebugLine(const std::string& text) {
    const std::vector<std::string>& plates = Game::settings().DefaultPlates;
    auto line = std::make_shared<ChatData>();
    int32_t newest = 0;
    for (const std::shared_ptr<ChatData>& kept : allMessages)
        newest = std::max(newest, kept->Id);
    // One past the highest kept id, so the line sorts to the end: after 4 and 9 it gets 10, in an
    // empty chat 1. The id is not put into `receivedIds`, so a real line with that number can
    // still be requested.
    line->Id = newest + 1;
    line->NamePlate = NamePlateSerialization(DebugSender, plates.empty() ? "" : plates.front());
    line->Message = text;
    line->Debug = true;
    allMessages.push_back(line);
    SortMessages();
    AssignSubArray<ChatData, ChatItem>(allMessages, items, 0);
}
