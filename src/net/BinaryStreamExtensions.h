#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/// A message body being written: little-endian numbers and the length-prefixed encodings, appended to a buffer.
class BinaryWriter {
public:
    void WriteByte(uint8_t value) { bytes.push_back(value); }
    void WriteSByte(int8_t value) { bytes.push_back(uint8_t(value)); }
    void WriteUInt16(uint16_t value);
    void WriteInt32(int32_t value) { WriteUInt32(uint32_t(value)); }
    void WriteUInt32(uint32_t value);
    void WriteBytes(const std::vector<uint8_t>& block) { bytes.insert(bytes.end(), block.begin(), block.end()); }

    const std::vector<uint8_t>& Bytes() const { return bytes; }

private:
    std::vector<uint8_t> bytes;
};

/// A fixed-width field read past the end of a message.
class EndOfDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A received message body being read from the front.
class BinaryReader {
public:
    explicit BinaryReader(const std::vector<uint8_t>& bytes) : bytes(bytes) {}

    uint8_t ReadByte();
    int8_t ReadSByte() { return int8_t(ReadByte()); }
    uint16_t ReadUInt16();
    int32_t ReadInt32() { return int32_t(ReadUInt32()); }
    uint32_t ReadUInt32();
    /// Up to `count` bytes; fewer at the end of the message.
    std::vector<uint8_t> ReadBytes(size_t count);
    size_t Left() const { return bytes.size() - position; }

private:
    const std::vector<uint8_t>& bytes;
    size_t position = 0;
};

/// The length-prefixed encodings every message body is built from. Identifiers, versions, plates, JSON and decimal
/// time stamps travel as short strings (UTF-16 length, UTF-8 text); names and chat as short unicode strings (byte
/// length, UTF-16 text), so that any script fits.
class BinaryStreamExtensions {
public:
    static void WriteShortString(BinaryWriter& writer, std::string_view text);
    static void WriteShortStringUnicode(BinaryWriter& writer, std::string_view text);
    static void WriteShortBytes(BinaryWriter& writer, const std::vector<uint8_t>& bytes);
    static std::string ReadShortString(BinaryReader& reader);
    static std::string ReadShortStringUnicode(BinaryReader& reader);
    static std::vector<uint8_t> ReadShortBytes(BinaryReader& reader);
};
