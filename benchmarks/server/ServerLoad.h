#pragma once

namespace bench {

/// Starts the game server as its own process on a loopback address, registers 10,000 players (each from a
/// loopback address of its own, over HTTP as a game does), then plays a bounded load of what those players ask day
/// to day and prints `server_requests_per_s`, `server_p99_ms` and `server_mb` (the server's peak resident memory).
int PrintServerFigures();

} // namespace bench
