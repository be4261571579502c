#include "net/BinaryStreamExtensions.h"

#include "engine/base/Log.h"
#include "engine/base/Text.h"

namespace {

constexpr size_t MaxShortCount = 65535;
/// A short unicode string counts bytes, two per unit.
constexpr size_t MaxShortUnicodeUnits = 32767;

void ReportTooLong() {
    engine::Log::Error("network", "Too long string to write");
}

} // namespace

void BinaryWriter::WriteUInt16(uint16_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

void BinaryWriter::WriteUInt32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(value >> shift));
}

uint8_t BinaryReader::ReadByte() {
    if (position >= bytes.size()) throw EndOfDataError("the message ends before its fields do");
    return bytes[position++];
}

uint16_t BinaryReader::ReadUInt16() {
    const uint16_t low = ReadByte();
    return uint16_t(low | uint16_t(ReadByte()) << 8);
}

uint32_t BinaryReader::ReadUInt32() {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= uint32_t(ReadByte()) << shift;
    return value;
}

std::vector<uint8_t> BinaryReader::ReadBytes(size_t count) {
    const size_t taken = std::min(count, Left());
    std::vector<uint8_t> block(bytes.begin() + std::ptrdiff_t(position),
                               bytes.begin() + std::ptrdiff_t(position + taken));
    position += taken;
    return block;
}

void BinaryStreamExtensions::WriteShortString(BinaryWriter& writer, std::string_view text) {
    std::u16string units = engine::ToUtf16(text);
    if (units.size() > MaxShortCount) {
        ReportTooLong();
        units.resize(MaxShortCount);
    }
    writer.WriteUInt16(uint16_t(units.size()));
    const std::string utf8 = engine::ToUtf8(units);
    writer.WriteBytes(std::vector<uint8_t>(utf8.begin(), utf8.end()));
}

void BinaryStreamExtensions::WriteShortStringUnicode(BinaryWriter& writer, std::string_view text) {
    std::u16string units = engine::ToUtf16(text);
    if (units.size() > MaxShortUnicodeUnits) {
        ReportTooLong();
        units.resize(MaxShortUnicodeUnits);
    }
    writer.WriteUInt16(uint16_t(units.size() * 2));
    for (char16_t unit : units)
        writer.WriteUInt16(uint16_t(unit));
}

void BinaryStreamExtensions::WriteShortBytes(BinaryWriter& writer, const std::vector<uint8_t>& bytes) {
    // Too long a block leaves the field out altogether.
    if (bytes.size() > MaxShortCount) {
        ReportTooLong();
        return;
    }
    writer.WriteUInt16(uint16_t(bytes.size()));
    writer.WriteBytes(bytes);
}

std::string BinaryStreamExtensions::ReadShortString(BinaryReader& reader) {
    // The count is of UTF-16 units, not bytes: decode until that many units are read.
    const size_t wanted = reader.ReadUInt16();
    std::string text;
    size_t units = 0;
    while (units < wanted && reader.Left() > 0) {
        const uint8_t lead = reader.ReadByte();
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 1;
        std::string sequence(1, char(lead));
        for (size_t more = 1; more < length && reader.Left() > 0; ++more)
            sequence.push_back(char(reader.ReadByte()));
        units += length == 4 ? 2 : 1;
        text += sequence;
    }
    return engine::ToUtf8(engine::ToUtf16(text));
}

std::string BinaryStreamExtensions::ReadShortStringUnicode(BinaryReader& reader) {
    const std::vector<uint8_t> bytes = reader.ReadBytes(reader.ReadUInt16());
    std::u16string units;
    for (size_t at = 0; at + 1 < bytes.size(); at += 2)
        units.push_back(char16_t(bytes[at] | bytes[at + 1] << 8));
    return engine::ToUtf8(units);
}

std::vector<uint8_t> BinaryStreamExtensions::ReadShortBytes(BinaryReader& reader) {
    return reader.ReadBytes(reader.ReadUInt16());
}
