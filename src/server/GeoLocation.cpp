#include "net/wire/SocialMessages.h"
#include "server/Features.h"

namespace server {

namespace {

void AnswerRegion(Exchange& exchange) {
    exchange.Read<wire::GeoLocationRequest>();
    exchange.Reply(wire::GeoLocationReply{exchange.Settings().region});
}

} // namespace

void AddGeoLocation(Router& router) {
    router.On(wire::Type::GeoLocation, AnswerRegion);
}

} // namespace server
