// Fuzz target: datagrams from the network, split parts and HTTP answers (see WireInput.h).
#include "fuzz/WireInput.h"

#include "engine/base/Log.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, std::string_view, std::string_view) {});
        return true;
    }();
    (void)quiet;
    wirefuzz::Process(std::span<const uint8_t>(data, size));
    return 0;
}
