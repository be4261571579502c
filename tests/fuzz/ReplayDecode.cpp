// Fuzz target: any bytes given to the replay decoder must give a playable record or the decode error, never a
// crash, a huge allocation or a point that is not a number.
#include "race/replay/CarRecord.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace {

bool Finite(const std::vector<engine::Vec3>& points) {
    for (const engine::Vec3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

void Decode(std::span<const uint8_t> bytes) {
    const std::size_t size = bytes.size();
    try {
        CarRecord::ReadFistPositionFrom(bytes);
    } catch (const ReplayFormatError&) {
    }
    try {
        const CarRecord record(bytes);
        if (record.pos.empty() || record.nosePos.empty()) __builtin_trap();
        if (!Finite(record.pos) || !Finite(record.nosePos)) __builtin_trap();
        // Counts never claim more points than the bytes hold.
        if (3 * (record.pos.size() + record.nosePos.size()) + 25 > size) __builtin_trap();
        // What decodes encodes again into a record of the same shape.
        const CarRecord again(record.Encode());
        if (again.pos.size() != record.pos.size() || again.nosePos.size() != record.nosePos.size()) __builtin_trap();
    } catch (const ReplayFormatError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Decode(std::span<const uint8_t>(data, size));
    // Random counts almost never fit the bytes; the same bytes with small counts reach the chains and the boost pair.
    if (size >= 16) {
        std::vector<uint8_t> fitted(data, data + size);
        for (std::size_t at : {std::size_t(8), std::size_t(12)}) {
            fitted[at] = uint8_t(1 + data[at] % 32);
            fitted[at + 1] = fitted[at + 2] = fitted[at + 3] = 0;
        }
        Decode(fitted);
    }
    return 0;
}
