#pragma once

#include "engine/math/Vector.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

/// Raised for bytes that are not a replay: cut short, counts that do not fit the bytes, or numbers that are not
/// finite. A replay that raises it counts as no replay.
class ReplayFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One recorded run of a car, decoded: the car's centre and nose positions at every sample, spread evenly over
/// `length` seconds, and the overdrive boost it fired. Its byte form is what every replay carries, on disk and over
/// the network, and it binds bit by bit: little-endian header (length, quantisation range, point counts, first
/// centre as floats), then one byte per axis for each step of the centre chain, the nose's offset from the first
/// centre and each step of the nose chain, then the optional boost pair.
class CarRecord {
public:
    std::vector<engine::Vec3> pos;     ///< Centre at each sample, world coordinates.
    std::vector<engine::Vec3> nosePos; ///< Nose at each sample.
    float length = 0.0f;               ///< Seconds from the start of recording to the last sample.
    float startBoost = 0.0f;           ///< Seconds after the race start at which the boost fired; 0 for none.
    float boostTime = 0.0f;            ///< How long that boost lasted; 0 for none.

    /// Bytes of the header up to and including the first centre position.
    static constexpr std::size_t HeaderSize = 28;

    CarRecord() = default;
    CarRecord(std::vector<engine::Vec3> pos, std::vector<engine::Vec3> nosePos, float length, float startBoost,
              float boostTime);
    /// Decodes the byte form. Throws `ReplayFormatError` when the counts are below 1 or do not fit the bytes, when
    /// bytes follow the nose chain but fewer than the boost pair, or when a number is not finite; the counts are
    /// checked against the size before anything is allocated.
    explicit CarRecord(std::span<const uint8_t> data);

    /// The byte form, boost pair included: 33 + 3 x (centre points + nose points) bytes. Throws
    /// `ReplayFormatError` for a record without a centre or a nose point.
    std::vector<uint8_t> Encode() const;

    /// The first centre position alone, without decoding the rest. Throws `ReplayFormatError` for fewer than
    /// `HeaderSize` bytes.
    static engine::Vec3 ReadFistPositionFrom(std::span<const uint8_t> data);

    /// The byte of the difference realV - prevV against the range maxDiff: round(d x 127 / maxDiff) with halves to
    /// even, plus 128. 128 means no change.
    static uint8_t EncodeDFloat(float realV, float prevV, float maxDiff);
    /// The difference a byte stands for: ((v - 128) / 127) x maxDiff.
    static float DecodeDFloat(uint8_t v, float maxDiff);
};
