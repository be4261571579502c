/*
 * Cuts long datagrams into numbered parts, puts received parts together again, and packs several
 * datagrams into one HTTP body. CutReply slices with SlicePayloads and encodes each slice as a
 * SplitMessage; on the receiving side Reassembly::Add files each part in its set's slot and, once
 * no slot is empty, joins them and forgets the set. The HTTP pair needs no sets, since a length
 * table at the front tells the reader where each datagram ends.
 */
#include "net/wire/SplitMessage.h"

#include <algorithm>

namespace wire {

// With a PartPayload of 500, a datagram of 1200 bytes gives slices of 500, 500 and 200 bytes. An
// empty datagram gives no slices, so CutReply then returns no parts.
std::vector<std::vector<uint8_t>> SlicePayloads(std::span<const uint8_t> datagram) {
    std::vector<std::vector<uint8_t>> pieces;
    for (size_t start = 0; start < datagram.size(); start += PartPayload) {
        const std::span<const uint8_t> piece = datagram.subspan(start, std::min(PartPayload, datagram.size() - start));
        pieces.emplace_back(piece.begin(), piece.end());
    }
    return pieces;
}

std::vector<std::vector<uint8_t>> CutReply(std::span<const uint8_t> datagram, uint8_t weakId, int32_t identifier) {
    std::vector<std::vector<uint8_t>> pieces = SlicePayloads(datagram);
    std::vector<std::vector<uint8_t>> parts;
    for (size_t index = 0; index < pieces.size(); ++index) {
        SplitMessage part;
        part.partId = uint16_t(index);
        part.partCount = uint16_t(pieces.size());
        part.identifier = identifier;
        part.payload = std::move(pieces[index]);
        parts.push_back(Encode(part, weakId, Platform::Other));
    }
    return parts;
}

std::optional<std::vector<uint8_t>> Reassembly::Add(const Framed<SplitMessage>& part, double now) {
    const SplitMessage& body = part.body;
    // Rejecting these before the lookup means a bad part neither creates a set nor pushes one out,
    // and partId is a valid index into the slots below.
    if (body.partCount == 0 || body.partId >= body.partCount || body.partCount > MaxParts) return std::nullopt;
    auto set = std::find_if(sets.begin(), sets.end(), [&](const Set& known) {
        return known.identifier == body.identifier && (!partsShareWeakId || known.weakId == part.weakId);
    });
    if (set == sets.end()) {
        // New sets go to the back, so the front one was begun first. Later parts refresh a set's
        // time but not its place in this order.
        if (sets.size() >= MaxSets) sets.erase(sets.begin());
        Set fresh;
        fresh.weakId = part.weakId;
        fresh.identifier = body.identifier;
        fresh.missing = body.partCount;
        fresh.slots.resize(body.partCount);
        sets.push_back(std::move(fresh));
        // The push may have moved the vector's storage, so the iterator is taken anew.
        set = sets.end() - 1;
    } else if (set->slots.size() != body.partCount) {
        return std::nullopt;
    }
    // A repeated part changes nothing but the time.
    set->time = now;
    // `missing` counts the empty slots, so it drops only on a slot's first fill: of three parts,
    // receiving part 0 twice leaves 2 missing. An empty payload still fills its slot.
    if (!set->slots[body.partId]) {
        set->slots[body.partId] = body.payload;
        --set->missing;
    }
    if (set->missing > 0) return std::nullopt;
    // Joined before the erase, which destroys the slots.
    std::vector<uint8_t> whole = Join(*set);
    sets.erase(set);
    return whole;
}

void Reassembly::Expire(double now, double maxAge) {
    std::erase_if(sets, [&](const Set& set) { return now - set.time > maxAge; });
}

// Goes by slot index, so the order in which the parts arrived does not matter.
std::vector<uint8_t> Reassembly::Join(const Set& set) {
    std::vector<uint8_t> whole;
    for (const auto& slot : set.slots)
        if (slot) whole.insert(whole.end(), slot->begin(), slot->end());
    return whole;
}

std::vector<uint8_t> WriteHttpReplies(const std::vector<std::vector<uint8_t>>& datagrams) {
    BinaryWriter out;
    // All lengths come before any content: datagrams of 3 and 5 bytes make 2 + 4 + 8 = 14 bytes.
    out.WriteUInt16(uint16_t(datagrams.size()));
    for (const auto& datagram : datagrams)
        out.WriteUInt16(uint16_t(datagram.size()));
    for (const auto& datagram : datagrams)
        out.WriteBytes(datagram);
    return out.Take();
}

std::vector<std::vector<uint8_t>> ReadHttpReplies(std::span<const uint8_t> body) {
    BinaryReader in(body);
    const size_t count = in.ReadUInt16();
    // Tested before the table is allocated; a count of 3 needs at least 6 more bytes.
    if (in.Left() < 2 * count) throw EndOfDataError("the answer ends inside its length table");
    std::vector<size_t> lengths(count);
    for (size_t& length : lengths)
        length = in.ReadUInt16();
    std::vector<std::vector<uint8_t>> datagrams;
    datagrams.reserve(count);
    for (size_t length : lengths) {
        if (in.Left() < length) throw EndOfDataError("the answer ends inside a datagram");
        datagrams.push_back(in.ReadBytes(length));
    }
    return datagrams;
}

} // namespace wire
