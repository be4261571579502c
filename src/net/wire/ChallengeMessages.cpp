#include "net/wire/ChallengeMessages.h"

#include "net/wire/BinaryStreamExtensions.h"

namespace wire {

std::pair<uint8_t, int8_t> ReadChallengeRaceSlot(std::span<const uint8_t> datagram) {
    BinaryReader in(datagram);
    // Type, weak id and platform; then challenge id, user id and type, the status, and the time stamp's text.
    in.ReadByte();
    in.ReadByte();
    in.ReadSByte();
    for (int text = 0; text < 3; ++text)
        BinaryStreamExtensions::ReadShortString(in);
    in.ReadByte();
    BinaryStreamExtensions::ReadShortString(in);
    const uint8_t slot = in.ReadByte();
    return {slot, in.ReadSByte()};
}

} // namespace wire
