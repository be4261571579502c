/*
 * Builds chat lines from serialised plates and compares them by that serialised text and the
 * message; Id, ownerID and Right play no part in IsSame.
 */
#include "model/ChatData.h"

#include "engine/reflect/Reflect.h"

RECORD(ChatData, FIELDS(NamePlate, Message, Id, Right, Debug, ownerID, IsMine));

ChatData::ChatData(int32_t id, std::string_view serializedPlate, std::string message)
    : NamePlate(NamePlateSerialization::FromSerialized(serializedPlate)), Message(std::move(message)), Id(id) {}

bool ChatData::IsSame(const ChatData& other) const {
    return NamePlate.ToSerialized() == other.NamePlate.ToSerialized() && Message == other.Message;
}
