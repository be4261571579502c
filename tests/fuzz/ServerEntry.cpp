// Fuzz target: the game server's datagram and HTTP entry points (see ServerInput.h).
#include "fuzz/ServerInput.h"

#include "server/Log.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        server::SetLogLevel(server::LogLevel::Error);
        return true;
    }();
    (void)quiet;
    serverfuzz::Process(std::span<const uint8_t>(data, size));
    return 0;
}
