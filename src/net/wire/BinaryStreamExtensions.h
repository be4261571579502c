#pragma once

#include "net/wire/BinaryStream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The length-prefixed encodings every datagram is built from. Identifiers, versions, plates, JSON and decimal
/// time stamps travel as short strings (count of UTF-16 units, then UTF-8); names and chat as short unicode strings
/// (count of bytes, then UTF-16), so that any script fits.
///
/// Too long a value is reported as "Too long string to write": a text is cut to what the count can say, a byte
/// block or number list is left out whole (not even its count), so callers keep those within 65535 entries.
class BinaryStreamExtensions {
public:
    static void WriteShortString(BinaryWriter& writer, std::string_view text);
    static void WriteShortStringUnicode(BinaryWriter& writer, std::string_view text);
    static void WriteShortBytes(BinaryWriter& writer, std::span<const uint8_t> bytes);
    static void WriteShortShorts(BinaryWriter& writer, std::span<const uint16_t> values);
    static void WriteLongString(BinaryWriter& writer, std::string_view text);

    /// A block cut short by the end of the datagram reads as what is there.
    static std::string ReadShortString(BinaryReader& reader);
    static std::string ReadShortStringUnicode(BinaryReader& reader);
    static std::vector<uint8_t> ReadShortBytes(BinaryReader& reader);
    /// The servers read the part lists the game writes; a list cut short reads as the whole numbers there.
    static std::vector<uint16_t> ReadShortShorts(BinaryReader& reader);
    static std::string ReadLongString(BinaryReader& reader);

    /// Longest short string in UTF-16 units, and longest short unicode string (its count is of bytes).
    static constexpr size_t MaxShortCount = 65535;
    static constexpr size_t MaxShortUnicodeUnits = 32767;
};
