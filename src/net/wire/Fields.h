#pragma once

#include "net/wire/BinaryStreamExtensions.h"
#include "net/wire/Checksum.h"
#include "net/wire/MessageType.h"
#include "net/wire/WireLog.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Every message layout is written once, as a `Fields (io, message)` function that names its fields in wire order;
/// the same function writes a datagram (with `FieldWriter`, the message const) and reads one (with `FieldReader`).
/// So the game and the servers cannot disagree on a layout, and a new field is added in one place.
namespace wire {

/// Writes the fields it is shown.
class FieldWriter {
public:
    static constexpr bool Reading = false;
    explicit FieldWriter(BinaryWriter& out) : out(out) {}

    void U8(const uint8_t& value) { out.WriteByte(value); }
    void I8(const int8_t& value) { out.WriteSByte(value); }
    void U16(const uint16_t& value) { out.WriteUInt16(value); }
    void I32(const int32_t& value) { out.WriteInt32(value); }
    void U32(const uint32_t& value) { out.WriteUInt32(value); }
    void F32(const float& value) { out.WriteFloat(value); }
    /// A boolean sent as one byte, 0 or 1.
    void Flag(const bool& value) { out.WriteByte(value ? 1 : 0); }
    void Short(const std::string& text) { BinaryStreamExtensions::WriteShortString(out, text); }
    void Unicode(const std::string& text) { BinaryStreamExtensions::WriteShortStringUnicode(out, text); }
    void Bytes(const std::vector<uint8_t>& block) { BinaryStreamExtensions::WriteShortBytes(out, block); }
    void Shorts(const std::vector<uint16_t>& values) { BinaryStreamExtensions::WriteShortShorts(out, values); }
    /// A whole number sent as its decimal text in a short string (time stamps).
    void Decimal(const int64_t& value) { Short(std::to_string(value)); }
    /// The same; on reading, a text that is no number reads as 0 instead of failing.
    void DecimalOrZero(const int64_t& value) { Decimal(value); }
    /// A u8 or u16 the layout always sends as 0.
    void Zero8() { out.WriteByte(0); }
    void Zero16() { out.WriteUInt16(0); }

    /// A u8 count, then the entries; more than 255 are reported and left out.
    template <class Item, class Each>
    void List8(const std::vector<Item>& items, Each each) {
        size_t count = items.size();
        if (count > 255) {
            ReportError("Too many entries to write");
            count = 255;
        }
        out.WriteByte(uint8_t(count));
        for (size_t at = 0; at < count; ++at)
            each(items[at]);
    }
    /// Exactly `count` entries with no count before them: the reader knows the count from elsewhere (the map's
    /// settings). Missing entries are sent as defaults, surplus ones left out.
    template <class Item, class Each>
    void Fixed(const std::vector<Item>& items, size_t count, Each each) {
        EachOfFixed(items, count, each);
    }
    /// The entries a fixed-count list sends, defaults standing in for missing ones.
    template <class Item, class Each>
    static void EachOfFixed(const std::vector<Item>& items, size_t count, Each& each) {
        const Item blank{};
        for (size_t at = 0; at < count; ++at)
            each(at < items.size() ? items[at] : blank);
    }

private:
    BinaryWriter& out;
};

/// Reads into the fields it is shown; a fixed-width field past the end throws `EndOfDataError`.
class FieldReader {
public:
    static constexpr bool Reading = true;
    explicit FieldReader(BinaryReader& in) : in(in) {}

    void U8(uint8_t& value) { value = in.ReadByte(); }
    void I8(int8_t& value) { value = in.ReadSByte(); }
    void U16(uint16_t& value) { value = in.ReadUInt16(); }
    void I32(int32_t& value) { value = in.ReadInt32(); }
    void U32(uint32_t& value) { value = in.ReadUInt32(); }
    void F32(float& value) { value = in.ReadFloat(); }
    void Flag(bool& value) { value = in.ReadByte() != 0; }
    void Short(std::string& text) { text = BinaryStreamExtensions::ReadShortString(in); }
    void Unicode(std::string& text) { text = BinaryStreamExtensions::ReadShortStringUnicode(in); }
    void Bytes(std::vector<uint8_t>& block) { block = BinaryStreamExtensions::ReadShortBytes(in); }
    void Shorts(std::vector<uint16_t>& values) { values = BinaryStreamExtensions::ReadShortShorts(in); }
    /// Throws `WireError` for a text that is not a decimal whole number.
    void Decimal(int64_t& value);
    void DecimalOrZero(int64_t& value);
    void Zero8() { in.ReadByte(); }
    void Zero16() { in.ReadUInt16(); }
    bool AtEnd() const { return in.Left() == 0; }

    template <class Item, class Each>
    void List8(std::vector<Item>& items, Each each) {
        items.assign(in.ReadByte(), Item{});
        for (Item& item : items)
            each(item);
    }
    template <class Item, class Each>
    void Fixed(std::vector<Item>& items, size_t count, Each each) {
        items.clear();
        // Each entry takes at least a byte: a count larger than the datagram ends it early, not in a huge list.
        for (size_t at = 0; at < count; ++at) {
            if (in.Left() == 0) throw EndOfDataError("the datagram ends before its list does");
            each(items.emplace_back());
        }
    }

private:
    BinaryReader& in;
};

/// A request or reply taken apart: its header, its body and, when four bytes follow the body, its checksum.
template <class Body>
struct Framed {
    uint8_t weakId = 0;
    int8_t platform = 0; ///< 0 when the layout has no platform byte.
    Body body;
    std::optional<uint32_t> checksum;
};

/// The datagram of a body: type, weak id, the platform byte where the layout has one, the fields. `capacity` is
/// the room the buffer starts with; it never changes the bytes.
template <class Body>
std::vector<uint8_t> Encode(const Body& body, uint8_t weakId, Platform platform, size_t capacity = 0) {
    BinaryWriter out(capacity);
    out.WriteByte(uint8_t(Body::MessageType));
    out.WriteByte(weakId);
    if constexpr (Body::HasPlatform) out.WriteSByte(int8_t(platform));
    FieldWriter io(out);
    Body::Fields(io, body);
    return out.Take();
}

/// The same, signed: the checksum with the access token ends it (0 while there is no token).
template <class Body>
std::vector<uint8_t> EncodeSigned(const Body& body, uint8_t weakId, Platform platform, std::string_view accessToken) {
    std::vector<uint8_t> datagram = Encode(body, weakId, platform);
    AppendChecksum(datagram, accessToken);
    return datagram;
}

/// Reads the fields of `Body` into `shape` (where a layout's list lengths come from elsewhere, the caller sets
/// them there). Throws `WireError` for a datagram of another type and `EndOfDataError` for one cut short.
template <class Body>
Framed<Body> Decode(std::span<const uint8_t> datagram, Body shape = {}) {
    BinaryReader in(datagram);
    if (in.ReadByte() != uint8_t(Body::MessageType)) throw WireError("the datagram is of another type");
    Framed<Body> framed;
    framed.weakId = in.ReadByte();
    if constexpr (Body::HasPlatform) framed.platform = in.ReadSByte();
    framed.body = std::move(shape);
    FieldReader io(in);
    Body::Fields(io, framed.body);
    if (in.Left() == ChecksumBytes) framed.checksum = in.ReadUInt32();
    return framed;
}

} // namespace wire
