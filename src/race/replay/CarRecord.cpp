/*
 * Converts a run between sample points and its compact byte form. Only the first centre is stored
 * as full floats; every later point is a step from the one before, one byte per axis, scaled by a
 * single range for the whole record. Encode takes the largest step on one axis as that range so
 * that every step fits its byte, and the decoding constructor adds the steps up again. The fields
 * have no markers, so the order of writes in Encode and of reads in the constructor must change
 * together.
 */
#include "race/replay/CarRecord.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Shifting puts the lowest byte first whatever the machine's own byte order: 0x01020304 is written
// as 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

void PutFloat(std::vector<uint8_t>& out, float value) {
    PutU32(out, std::bit_cast<uint32_t>(value));
}

// Reads four bytes without a bounds check, so callers test the size first. Each byte is widened
// before its shift, as a byte of 128 or more shifted by 24 would not fit a signed int.
uint32_t GetU32(std::span<const uint8_t> data, std::size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
}

float GetFloat(std::span<const uint8_t> data, std::size_t at) {
    return std::bit_cast<float>(GetU32(data, at));
}

engine::Vec3 GetVec3(std::span<const uint8_t> data, std::size_t at) {
    return {GetFloat(data, at), GetFloat(data, at + 4), GetFloat(data, at + 8)};
}

bool IsFinite(engine::Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void PutDifference(std::vector<uint8_t>& out, engine::Vec3 real, engine::Vec3 prev, float maxDiff) {
    out.push_back(CarRecord::EncodeDFloat(real.x, prev.x, maxDiff));
    out.push_back(CarRecord::EncodeDFloat(real.y, prev.y, maxDiff));
    out.push_back(CarRecord::EncodeDFloat(real.z, prev.z, maxDiff));
}

engine::Vec3 GetDifference(std::span<const uint8_t> data, std::size_t at, float maxDiff) {
    return {CarRecord::DecodeDFloat(data[at], maxDiff), CarRecord::DecodeDFloat(data[at + 1], maxDiff),
            CarRecord::DecodeDFloat(data[at + 2], maxDiff)};
}

// Measures single axes, not the vector's length, because each axis gets its own byte: (3, -4, 0)
// gives 4, not 5.
float LargestComponent(float largest, engine::Vec3 difference) {
    return std::max({largest, std::abs(difference.x), std::abs(difference.y), std::abs(difference.z)});
}

} // namespace

CarRecord::CarRecord(std::vector<engine::Vec3> pos, std::vector<engine::Vec3> nosePos, float length, float startBoost,
                     float boostTime)
    : pos(std::move(pos)), nosePos(std::move(nosePos)), length(length), startBoost(startBoost), boostTime(boostTime) {}

CarRecord::CarRecord(std::span<const uint8_t> data) {
    if (data.size() < HeaderSize)
        throw ReplayFormatError(fmt::format("replay of {} bytes is shorter than its header", data.size()));
    const float readLength = GetFloat(data, 0);
    const float maxDiff = GetFloat(data, 4);
    // A count with its top bit set turns negative here and fails the test for at least one point.
    const int32_t centreCount = int32_t(GetU32(data, 8));
    const int32_t noseCount = int32_t(GetU32(data, 12));
    if (centreCount < 1 || noseCount < 1)
        throw ReplayFormatError(fmt::format("replay counts {} and {} leave no samples", centreCount, noseCount));
    // In 64 bits, so that no count from another client can wrap the sum.
    const uint64_t chainEnd = 25 + 3 * uint64_t(centreCount) + 3 * uint64_t(noseCount);
    // The 25 is the 28-byte header less 3, because the first centre needs no step. For 10 centres
    // and 10 noses the chains take 27 + 3 + 27 bytes, which with the header makes 85, or 25 + 60.
    if (chainEnd > data.size())
        throw ReplayFormatError(fmt::format("replay of {} bytes is cut short: its counts {} and {} need {}",
                                            data.size(), centreCount, noseCount, chainEnd));
    // No remaining bytes means a record without a boost pair; bytes beyond the pair are accepted
    // and not read.
    const std::size_t rest = data.size() - std::size_t(chainEnd);
    if (rest != 0 && rest < 8) throw ReplayFormatError(fmt::format("replay ends {} bytes into its boost pair", rest));
    if (!std::isfinite(readLength) || !std::isfinite(maxDiff))
        throw ReplayFormatError("replay length or range is not a number");

    length = readLength;
    pos.resize(std::size_t(centreCount));
    nosePos.resize(std::size_t(noseCount));
    // The first centre follows four fields of 4 bytes: length, range and the two counts.
    std::size_t at = 16;
    pos[0] = GetVec3(data, at);
    at += 12;
    for (std::size_t i = 1; i < pos.size(); ++i, at += 3)
        pos[i] = pos[i - 1] + GetDifference(data, at, maxDiff);
    // The nose chain starts from the first centre, not from the last one decoded above.
    nosePos[0] = pos[0] + GetDifference(data, at, maxDiff);
    at += 3;
    for (std::size_t j = 1; j < nosePos.size(); ++j, at += 3)
        nosePos[j] = nosePos[j - 1] + GetDifference(data, at, maxDiff);
    // Without the pair both boost values keep their default of 0.
    if (rest != 0) {
        startBoost = GetFloat(data, at);
        boostTime = GetFloat(data, at + 4);
        if (!std::isfinite(startBoost) || !std::isfinite(boostTime))
            throw ReplayFormatError("replay boost is not a number");
    }
    // A finite start and range can still add up past the largest float.
    if (!IsFinite(pos.back()) || !IsFinite(nosePos.back()) || !IsFinite(pos[0]))
        throw ReplayFormatError("replay points are not numbers");
    for (const engine::Vec3& p : pos)
        if (!IsFinite(p)) throw ReplayFormatError("replay points are not numbers");
    for (const engine::Vec3& p : nosePos)
        if (!IsFinite(p)) throw ReplayFormatError("replay points are not numbers");
}

std::vector<uint8_t> CarRecord::Encode() const {
    if (pos.empty() || nosePos.empty()) throw ReplayFormatError("a replay needs a centre and a nose point");
    // One range serves both chains, so a single long jump makes every step coarser. With a range
    // of 1.27 a byte unit is 0.01 and rounding is off by at most about 0.005 per step.
    float maxDiff = LargestComponent(0.0f, nosePos[0] - pos[0]);
    for (std::size_t i = 1; i < pos.size(); ++i)
        maxDiff = LargestComponent(maxDiff, pos[i] - pos[i - 1]);
    for (std::size_t j = 1; j < nosePos.size(); ++j)
        maxDiff = LargestComponent(maxDiff, nosePos[j] - nosePos[j - 1]);

    std::vector<uint8_t> out;
    // The chain end of 25 + 3 bytes per point, plus 8 for the boost pair, which is written even
    // when both values are 0.
    out.reserve(33 + 3 * (pos.size() + nosePos.size()));
    PutFloat(out, length);
    PutFloat(out, maxDiff);
    PutU32(out, uint32_t(int32_t(pos.size())));
    PutU32(out, uint32_t(int32_t(nosePos.size())));
    PutFloat(out, pos[0].x);
    PutFloat(out, pos[0].y);
    PutFloat(out, pos[0].z);
    // Every difference is between true samples: the decoder's rounding errors add up along the chain, the
    // same on every client.
    for (std::size_t i = 1; i < pos.size(); ++i)
        PutDifference(out, pos[i], pos[i - 1], maxDiff);
    PutDifference(out, nosePos[0], pos[0], maxDiff);
    for (std::size_t j = 1; j < nosePos.size(); ++j)
        PutDifference(out, nosePos[j], nosePos[j - 1], maxDiff);
    PutFloat(out, startBoost);
    PutFloat(out, boostTime);
    return out;
}

engine::Vec3 CarRecord::ReadFistPositionFrom(std::span<const uint8_t> data) {
    if (data.size() < HeaderSize)
        throw ReplayFormatError(fmt::format("replay of {} bytes has no first position", data.size()));
    return GetVec3(data, 16);
}

// Half the range gives 63.5, which rounds to the even 64 and is stored as 192. The full range
// gives 255 and its negative 1, so Encode does not produce byte 0.
uint8_t CarRecord::EncodeDFloat(float realV, float prevV, float maxDiff) {
    const float difference = realV - prevV;
    // A record whose differences are all zero has the range 0: every byte is "no change".
    if (maxDiff == 0.0f || difference == 0.0f) return 128;
    // The current rounding mode is to nearest with halves to even.
    const float q = std::nearbyint(difference * 127.0f / maxDiff);
    // A NaN has no defined integer value, so a result that is not finite is stored as no change.
    if (!std::isfinite(q)) return 128;
    // Within the record's range q lies in -127..127; farther differences (never made by `Encode`) wrap as bytes do.
    return uint8_t(int64_t(std::clamp(q, -1e9f, 1e9f)) + 128);
}

// Byte 0 decodes to slightly more than the range, -128/127 of it; 192 at a range of 1 gives about
// 0.504.
float CarRecord::DecodeDFloat(uint8_t v, float maxDiff) {
    return ((float(v) - 128.0f) / 127.0f) * maxDiff;
}
