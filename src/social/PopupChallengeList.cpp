/*
 * Lists the friends' open challenges of one kind and leads into the challenge page, either to join
 * one of them or to start a new one. Assigning a kind starts a collection of replies, each turned
 * into a record by ReadInvitation; when the collection finishes, the popup stores the records and
 * assigns itself again to draw them. A row knows only its own challenge, so it hands the id to the
 * popup, which adds the kind.
 */
#include "social/PopupChallengeList.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "net/GameMessage.h"
#include "net/MultiResponseMessage.h"
#include "social/ChallengePageUI.h"
#include "ui/PopupSystem.h"
#include "ui/ViewRefs.h"

COMPONENT(FriendChallengeItem, BASE(ui::MPBehaviour<>), FIELDS(PlateParent), HANDLERS(Join));
COMPONENT(PopupChallengeList, BASE(ui::MPBehaviour<>), FIELDS(popup, NoChallengesYet, LoadingObject),
          HANDLERS(StartNew));

namespace {

using Invitations = MultiResponseMessage<std::shared_ptr<FriendChallengeData>>;

// The part id and count are returned beside the record, so the collection can tell the parts of
// one answer apart.
MRMCid<std::shared_ptr<FriendChallengeData>> ReadInvitation(const std::vector<uint8_t>& reply) {
    const wire::FriendChallenge part = GameMessage::FriendChallenge(reply);
    auto challenge = std::make_shared<FriendChallengeData>();
    // The friend's id is not needed to join: the challenge id is.
    challenge->name = part.name;
    challenge->plate = part.plate;
    challenge->challengeID = part.challengeId;
    return {part.partId, part.partCount, challenge};
}

} // namespace

void FriendChallengeItem::Assign(std::shared_ptr<FriendChallengeData> challenge) {
    ui::MPBehaviour<FriendChallengeData>::Assign(challenge);
    if (!challenge || !PlateParent) return;
    PopupChallengeList* list = ui::Singleton<PopupChallengeList>::Instance().Get();
    NamePlate::SpawnInto(*this, list ? static_cast<engine::Component&>(*list) : *this, *PlateParent, challenge->plate,
                         challenge->name, true);
}

void FriendChallengeItem::Join() {
    const std::shared_ptr<FriendChallengeData> challenge = AssignedTo();
    if (!challenge) return;
    const std::string id = challenge->challengeID;
    // Goes through the list because the kind to join is stored there, not in the row.
    ui::Singleton<PopupChallengeList>::DoIfNotNull([&](PopupChallengeList& list) { list.JoinKind(id); });
}

void FriendChallengeItem::SetPlate(NamePlate* shown, engine::Object&) {
    plate = engine::Ref<NamePlate>(shown);
}

NamePlate* FriendChallengeItem::GetPlate(engine::Object&) {
    return plate.Get();
}

void PopupChallengeList::Assign(std::shared_ptr<ChallengeConfig> kind) {
    if (!NoChallengesYet || !LoadingObject) return;
    // Read before the base call, which replaces the assigned kind.
    const std::shared_ptr<ChallengeConfig> before = AssignedTo();
    ui::MPBehaviour<ChallengeConfig>::Assign(kind);
    // Records of another kind must not show under the new one. Assigning the same kind again keeps
    // its rows on screen while they are fetched anew.
    if (kind != before) FriendChallenges.clear();
    // Comes before the drawing because it may set the loading flag, which decides between the
    // loading sign and the empty note.
    UpdateFriendChallenges();
    ui::Show(LoadingObject, loading);
    ui::Show(NoChallengesYet, FriendChallenges.empty() && !loading);
    AssignSubArray<FriendChallengeData, FriendChallengeItem>(FriendChallenges, challenges, 0);
}

void PopupChallengeList::UpdateFriendChallenges() {
    // One collection runs at a time; Assign calls this on each redraw and relies on this check.
    if (mrm && mrm->IsActive()) return;
    const std::shared_ptr<ChallengeConfig> kind = AssignedTo();
    if (!kind || !GameNetwork::Instance()) return;
    loading = true;
    requestedFor = kind;
    const std::string name = kind->Name;
    engine::Ref<PopupChallengeList> self(this);
    // The finishing callback needs the collection that Start has yet to return, so it gets a slot
    // filled afterwards. The slot is weak so that a callback held by the collection does not keep
    // it alive in a circle.
    auto received = std::make_shared<std::weak_ptr<Invitations>>();
    mrm = Invitations::Start(
        GameMessage::Type::FriendChallenge,
        [name](GameMessage& message, const std::vector<uint16_t>* missing) {
            GameMessage::GetFriendChallenges(message, name, missing);
        },
        &ReadInvitation,
        [self, received, kind] {
            PopupChallengeList* list = self.Get();
            const std::shared_ptr<Invitations> collection = received->lock();
            if (!list) return;
            list->loading = false;
            // The records belong to the kind they were asked for; another kind shown meanwhile keeps its own.
            if (list->AssignedTo() == kind && collection) list->FriendChallenges = collection->InArrivalOrder();
            // Assigns again while mrm is still set; dropping it first would let the redraw start
            // another fetch.
            list->ReAssign();
            list->mrm = nullptr;
        });
    *received = mrm;
}

void PopupChallengeList::StartNew() {
    // An empty id stands for a new challenge.
    JoinKind("");
}

void PopupChallengeList::JoinKind(const std::string& challengeId) {
    const std::shared_ptr<ChallengeConfig> kind = AssignedTo();
    if (!kind) return;
    PopupSystem::HideAllPopupsEverywhere();
    ui::Singleton<ChallengePageUI>::DoIfNotNull([&](ChallengePageUI& page) { page.Join(kind, challengeId); });
}
