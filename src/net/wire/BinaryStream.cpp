/*
 * Turns numbers into little-endian bytes and back by shifting, so the result does not depend on
 * the machine's byte order. The wider reads all go through `ReadByte`, whose bounds check covers
 * them.
 */
#include "net/wire/BinaryStream.h"

#include <algorithm>
#include <bit>

void BinaryWriter::WriteUInt16(uint16_t value) {
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

// 0x12345678 goes out as 78 56 34 12.
void BinaryWriter::WriteUInt32(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(uint8_t(value >> shift));
}

void BinaryWriter::WriteFloat(float value) {
    WriteUInt32(std::bit_cast<uint32_t>(value));
}

uint8_t BinaryReader::ReadByte() {
    if (position >= bytes.size()) throw EndOfDataError("the datagram ends before its fields do");
    return bytes[position++];
}

uint16_t BinaryReader::ReadUInt16() {
    // Read in its own statement because C++ does not fix which operand of `|` is evaluated first.
    const uint16_t low = ReadByte();
    return uint16_t(low | uint16_t(ReadByte()) << 8);
}

// When this throws midway, the bytes already read stay consumed.
uint32_t BinaryReader::ReadUInt32() {
    uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= uint32_t(ReadByte()) << shift;
    return value;
}

float BinaryReader::ReadFloat() {
    return std::bit_cast<float>(ReadUInt32());
}

std::vector<uint8_t> BinaryReader::ReadBytes(size_t count) {
    const size_t taken = std::min(count, Left());
    const auto start = bytes.begin() + std::ptrdiff_t(position);
    std::vector<uint8_t> block(start, start + std::ptrdiff_t(taken));
    position += taken;
    return block;
}
