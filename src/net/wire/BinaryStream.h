#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

/// A received datagram that does not read as its layout says: cut short, or holding a field that is not what it
/// should be (a time stamp that is no number, a length table that runs past the body).
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A fixed-width field read past the end of a datagram.
class EndOfDataError : public WireError {
public:
    using WireError::WireError;
};

/// A datagram being written: little-endian numbers appended to a buffer.
class BinaryWriter {
public:
    BinaryWriter() = default;
    /// Starts with room for `capacity` bytes; the buffer still grows past it.
    explicit BinaryWriter(size_t capacity) { bytes.reserve(capacity); }

    void WriteByte(uint8_t value) { bytes.push_back(value); }
    void WriteSByte(int8_t value) { bytes.push_back(uint8_t(value)); }
    void WriteUInt16(uint16_t value);
    void WriteInt32(int32_t value) { WriteUInt32(uint32_t(value)); }
    void WriteUInt32(uint32_t value);
    void WriteFloat(float value);
    void WriteBytes(std::span<const uint8_t> block) { bytes.insert(bytes.end(), block.begin(), block.end()); }

    const std::vector<uint8_t>& Bytes() const { return bytes; }
    std::vector<uint8_t> Take() { return std::move(bytes); }

private:
    std::vector<uint8_t> bytes;
};

/// A received datagram being read from the front. It reads a view: the bytes must outlive it.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const uint8_t> bytes) : bytes(bytes) {}
    /// A temporary buffer would be gone before the first read.
    explicit BinaryReader(std::vector<uint8_t>&&) = delete;

    /// These throw `EndOfDataError` when the datagram ends before the field does.
    uint8_t ReadByte();
    int8_t ReadSByte() { return int8_t(ReadByte()); }
    uint16_t ReadUInt16();
    int32_t ReadInt32() { return int32_t(ReadUInt32()); }
    uint32_t ReadUInt32();
    float ReadFloat();
    /// Up to `count` bytes; fewer at the end of the datagram.
    std::vector<uint8_t> ReadBytes(size_t count);
    size_t Left() const { return bytes.size() - position; }
    /// The bytes not read yet, and skipping some of them (at most all).
    std::span<const uint8_t> Rest() const { return bytes.subspan(position); }
    void Skip(size_t count) { position += count < Left() ? count : Left(); }
    size_t Position() const { return position; }

private:
    std::span<const uint8_t> bytes;
    size_t position = 0;
};
