// Fuzz target: any bytes given to the data readers must end in a value or a reported error, never a crash.
#include "engine/base/Codec.h"
#include "engine/reflect/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        engine::Value value = engine::Json::Parse(text, "fuzz.json");
        // What was read must write and read back to the same tree.
        if (!(engine::Json::Parse(engine::Json::Write(value), "again.json") == value)) __builtin_trap();
    } catch (const engine::DataError&) {
    }
    try {
        engine::Yaml::Parse(text, "fuzz.yaml");
    } catch (const engine::DataError&) {
    }
    try {
        engine::Base64Decode(text);
    } catch (const std::exception&) {
    }
    try {
        engine::Inflate(std::span<const uint8_t>(data, size));
    } catch (const std::exception&) {
    }
    return 0;
}
