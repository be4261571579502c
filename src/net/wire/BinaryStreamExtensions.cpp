/*
 * Writes and reads texts, byte blocks and number lists behind a length prefix. Texts pass through
 * UTF-16 on writing, because the prefix counts UTF-16 units or their bytes even where the content
 * is UTF-8. Reading takes the count first and then stops at that count or at the end of the
 * datagram; only a cut-off prefix throws.
 */
#include "net/wire/BinaryStreamExtensions.h"

#include "net/wire/Utf.h"
#include "net/wire/WireLog.h"

namespace {

void ReportTooLong() {
    wire::ReportError("Too long string to write");
}

// Takes the units instead of the caller's text, so the bytes match the count even after a cut.
void WriteUtf8Of(BinaryWriter& writer, std::u16string_view units) {
    const std::string utf8 = wire::ToUtf8(units);
    writer.WriteBytes(std::span(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()));
}

/// Decodes UTF-8 from the reader until `wanted` UTF-16 units are read or the datagram ends. A byte that starts no
/// valid sequence is one unit, U+FFFD, so a bad text still ends where its count says.
std::string ReadUtf8Units(BinaryReader& reader, size_t wanted) {
    std::string text;
    size_t units = 0;
    while (units < wanted && reader.Left() > 0) {
        const std::span<const uint8_t> rest = reader.Rest();
        const std::string_view view(reinterpret_cast<const char*>(rest.data()), rest.size());
        const wire::DecodedPoint decoded = wire::DecodeUtf8(view);
        // Both conditions are needed: a genuine U+FFFD in the text takes three bytes and is copied
        // like any other character, while a malformed byte is a single one.
        if (decoded.point == wire::ReplacementPoint && decoded.bytes == 1)
            text += "\xEF\xBF\xBD";
        else
            text.append(view.substr(0, decoded.bytes));
        reader.Skip(decoded.bytes);
        // Points from 0x10000 on are a surrogate pair in UTF-16. An "a" followed by U+1F600 is
        // five bytes but three units.
        units += decoded.point >= 0x10000 ? 2 : 1;
    }
    return text;
}

} // namespace

void BinaryStreamExtensions::WriteShortString(BinaryWriter& writer, std::string_view text) {
    std::u16string units = wire::ToUtf16(text);
    if (units.size() > MaxShortCount) {
        ReportTooLong();
        units.resize(MaxShortCount);
    }
    // Units, not bytes: "é" is written as count 1 followed by the two bytes C3 A9.
    writer.WriteUInt16(uint16_t(units.size()));
    WriteUtf8Of(writer, units);
}

void BinaryStreamExtensions::WriteShortStringUnicode(BinaryWriter& writer, std::string_view text) {
    std::u16string units = wire::ToUtf16(text);
    if (units.size() > MaxShortUnicodeUnits) {
        ReportTooLong();
        units.resize(MaxShortUnicodeUnits);
    }
    // The unit limit keeps this within 16 bits: 32767 units make 65534 bytes.
    writer.WriteUInt16(uint16_t(units.size() * 2));
    for (char16_t unit : units)
        writer.WriteUInt16(uint16_t(unit));
}

void BinaryStreamExtensions::WriteShortBytes(BinaryWriter& writer, std::span<const uint8_t> bytes) {
    if (bytes.size() > MaxShortCount) {
        ReportTooLong();
        return;
    }
    writer.WriteUInt16(uint16_t(bytes.size()));
    writer.WriteBytes(bytes);
}

void BinaryStreamExtensions::WriteShortShorts(BinaryWriter& writer, std::span<const uint16_t> values) {
    if (values.size() > MaxShortCount) {
        ReportTooLong();
        return;
    }
    writer.WriteUInt16(uint16_t(values.size()));
    for (uint16_t value : values)
        writer.WriteUInt16(value);
}

// The 32-bit count needs no cut here, unlike the short forms.
void BinaryStreamExtensions::WriteLongString(BinaryWriter& writer, std::string_view text) {
    const std::u16string units = wire::ToUtf16(text);
    writer.WriteUInt32(uint32_t(units.size()));
    WriteUtf8Of(writer, units);
}

std::string BinaryStreamExtensions::ReadShortString(BinaryReader& reader) {
    return ReadUtf8Units(reader, reader.ReadUInt16());
}

std::string BinaryStreamExtensions::ReadShortStringUnicode(BinaryReader& reader) {
    const std::vector<uint8_t> bytes = reader.ReadBytes(reader.ReadUInt16());
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // An odd last byte is dropped: five bytes give two units.
    for (size_t at = 0; at + 1 < bytes.size(); at += 2)
        units.push_back(char16_t(bytes[at] | bytes[at + 1] << 8));
    return wire::ToUtf8(units);
}

std::vector<uint8_t> BinaryStreamExtensions::ReadShortBytes(BinaryReader& reader) {
    return reader.ReadBytes(reader.ReadUInt16());
}

std::vector<uint16_t> BinaryStreamExtensions::ReadShortShorts(BinaryReader& reader) {
    const size_t count = reader.ReadUInt16();
    std::vector<uint16_t> values;
    // Asking for two bytes keeps `ReadUInt16` from throwing. With a count of 4 and five bytes
    // left, two values are read and one byte stays unread.
    while (values.size() < count && reader.Left() >= 2)
        values.push_back(reader.ReadUInt16());
    return values;
}

// A huge count reserves nothing up front; the loop ends with the data.
std::string BinaryStreamExtensions::ReadLongString(BinaryReader& reader) {
    return ReadUtf8Units(reader, reader.ReadUInt32());
}
