#pragma once

#include "net/wire/Fields.h"
#include "net/wire/MessageType.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace wire {

/// The longest datagram sent over UDP, and the payload of one part of a longer one (the rest is the part's header).
inline constexpr size_t MaxDatagram = 512;
inline constexpr size_t PartPayload = MaxDatagram - 12;

/// One part of a datagram longer than `MaxDatagram`, in either direction. Parts the game sends each have their own
/// weak id (each is acknowledged); the parts of one reply share the reply's weak id.
struct SplitMessage {
    bool operator==(const SplitMessage&) const = default;
    static constexpr Type MessageType = Type::SplitMessage;
    static constexpr bool HasPlatform = false;
    uint16_t partId = 0;
    uint16_t partCount = 0;
    int32_t identifier = 0; ///< The same for every part of a set.
    std::vector<uint8_t> payload;

    template <class IO, class Self>
    static void Fields(IO& io, Self& self) {
        io.U16(self.partId);
        io.U16(self.partCount);
        io.I32(self.identifier);
        io.Bytes(self.payload);
    }
};

/// The datagram's slices of `PartPayload` bytes in order, the last one shorter.
std::vector<std::vector<uint8_t>> SlicePayloads(std::span<const uint8_t> datagram);
/// The parts of a long reply as the servers send it: every part with the reply's weak id.
std::vector<std::vector<uint8_t>> CutReply(std::span<const uint8_t> datagram, uint8_t weakId, int32_t identifier);

/// The sets of parts being received, each until it is whole or too old. Parts of one set share weak id and
/// identifier. A part that cannot belong to its set (its id not below the count, a count of 0, or a count other than
/// the set's) is dropped, as is a set of more than `MaxParts` parts.
class Reassembly {
public:
    /// Sets kept at once; a further set drops the oldest, so a flood of first parts cannot grow without end.
    static constexpr size_t MaxSets = 64;
    /// Parts of one set: half a megabyte, far above the longest reply (a replay of at most 16 KB in its record).
    static constexpr size_t MaxParts = 1024;

    /// Takes one part received at `now` (seconds); answers the whole datagram when the part completed its set.
    std::optional<std::vector<uint8_t>> Add(const Framed<SplitMessage>& part, double now);
    /// Drops the sets whose last part came more than `maxAge` seconds before `now`.
    void Expire(double now, double maxAge);
    size_t Pending() const { return sets.size(); }
    void Clear() { sets.clear(); }

private:
    struct Set {
        uint8_t weakId = 0;
        int32_t identifier = 0;
        size_t missing = 0;
        std::vector<std::optional<std::vector<uint8_t>>> slots;
        double time = 0;
    };
    static std::vector<uint8_t> Join(const Set& set);

    std::vector<Set> sets;
};

/// The body of an HTTP answer: every datagram the servers have for the game, as a u16 count, that many u16
/// lengths, then the datagrams one after the other.
std::vector<uint8_t> WriteHttpReplies(const std::vector<std::vector<uint8_t>>& datagrams);
/// Throws `WireError` when the body ends before its count, its length table or its datagrams do.
std::vector<std::vector<uint8_t>> ReadHttpReplies(std::span<const uint8_t> body);

} // namespace wire
