#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "model/ChatData.h"
#include "profile/GamePlayer.h"
#include "ui/MPBehaviour.h"
#include "ui/plates/NamePlate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Image;
class InputField;
class LayoutGroup;
class Object;
class Text;
} // namespace engine
class ChallengeData;
class EmojiedText;

/// One line of a challenge's chat as a bubble: on the left for the left team, on the right for the right team, with
/// the sender's plate over the first line of a run; a friend link shows as an invitation card that opens the
/// become-friends popup.
class ChatItem : public ui::MPBehaviour<ChatData>, public IPlateHolder {
public:
    /// Places of the sender's plate: left, right, invitation.
    std::vector<engine::Ref<engine::Object>> NamePlateParent;
    /// The line's text: left, right.
    std::vector<engine::Ref<EmojiedText>> ChatText;
    /// Backgrounds of a run's first line and of the lines after it: left, right.
    std::vector<engine::Ref<engine::Image>> FirstBG, OtherBG;
    engine::Ref<engine::LayoutGroup> LayoutGroup;
    engine::Ref<engine::Object> Left, Right, Invitation;
    std::vector<engine::Ref<engine::Object>> PlateLoadingObject;

    /// The link's user id and link number; ("", 0) when the line is no friend link.
    std::pair<std::string, int32_t> link;

    void Assign(std::shared_ptr<ChatData> line) override;
    using ui::MPBehaviour<ChatData>::Assign;
    /// A friend link's bubble opens the link as the hub opens any link.
    void OnClick();
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

    /// Alpha of the bubbles of other players' lines; the player's own are opaque.
    static constexpr float OthersAlpha = 0.5f;

private:
    engine::Ref<NamePlate> namePlate;
};

/// The chat of the duel or team challenge in focus on the challenge page: its room is the challenge's id. It asks
/// for the room's recent lines when the challenge comes into focus, takes the lines the servers push, sends the
/// player's own (and the player's friend link as an invitation), keeps the newest `HistoryLenght` lines in id order
/// and asks again for lines missing from the room's announced range.
class ChallengeChatUI : public ui::MPBehaviour<GamePlayer> {
public:
    /// Most UTF-16 units of a line; a friend link fits under it while account ids stay under 60 characters.
    /// Saves and the server depend on the spelling.
    static int32_t MaxMessageLenght;
    /// Most lines kept.
    static int32_t HistoryLenght;

    /// The field of the page's input bar when unset.
    engine::Ref<engine::InputField> ChatInput;
    /// Shown while the room has no line.
    engine::Ref<engine::Object> BeFirst;
    /// The send button's face while a typed line can go, and while there is none or the last one is on its way.
    engine::Asset<engine::Sprite> ChatSendButtonEnabled, ChatSendButtonDisabled;

    std::vector<engine::Ref<ChatItem>> items;
    std::vector<std::shared_ptr<ChatData>> allMessages;
    /// The room whose recent lines were asked for; "" for none.
    std::string askedForRecentMessages;
    /// Weak id of the player's own line that waits for its echo.
    std::optional<uint8_t> waitingForMessage;
    int32_t responseIdsFrom = 0, responseIdsTo = 0;
    bool checkingMessageIds = false;
    /// Line ids the room has sent since it came into focus, kept or not: they are never asked for again.
    std::set<int32_t> receivedIds;

    void OnRemoved() override;
    void Assign(std::shared_ptr<GamePlayer> player) override;
    using ui::MPBehaviour<GamePlayer>::Assign;

    /// The next assignment asks for the room's lines again.
    void ResetUpToDateChat() { askedForRecentMessages.clear(); }
    /// Posts the typed line.
    void Chat();
    /// Posts the player's friend link, unless one of the kept lines is already one.
    void SharePlateToChat();
    /// Takes one datagram of the room; always answers that it was consumed.
    bool ProcessNewMessage(const std::vector<uint8_t>& datagram);
    /// Keeps the newest lines in id order, drops repeats of one sender and marks where a sender's run starts.
    void SortMessages();
    /// Enables the input while no own line waits for its echo, and the send button while a typed line can go.
    void BindInput();
    /// A local diagnostic line, as network errors show in debug builds.
    void AddDebugLine(const std::string& text);

private:
    engine::InputField* Input();
    void ShowSendButton(bool ready);
    /// The challenge in focus on the page, or null when the page shows none or its index does not fit.
    std::shared_ptr<ChallengeData> FocusedChallenge() const;
    void Post(const std::string& line);
    void ShowLines();
    static engine::Routine CheckMessageIds(engine::Ref<ChallengeChatUI> self);
    static engine::Routine CheckInput(engine::Ref<ChallengeChatUI> self);
    bool checkingInput = false;
};
