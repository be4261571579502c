/*
 * Answers each discovery request with a single work server, at the endpoints current at that
 * moment, and the server's time.
 */
#include "net/wire/ServerMessages.h"
#include "server/Features.h"
#include "server/Server.h"

namespace server {

namespace {

void AnswerDiscovery(Exchange& exchange) {
    exchange.Read<wire::Discovery>();
    const Endpoints endpoints = exchange.Owner().CurrentEndpoints();
    wire::DiscoveryResponse reply;
    reply.servers.push_back(wire::WorkServer{0, endpoints.advertisedAddress, endpoints.workPort});
    // Unix seconds narrowed to 32 unsigned bits, which hold them until 2106.
    reply.serverSeconds = uint32_t(exchange.NowSeconds());
    exchange.Reply(reply);
}

} // namespace

void AddDiscovery(Router& router) {
    router.On(wire::Type::Discovery, AnswerDiscovery);
}

} // namespace server
