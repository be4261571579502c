#include "server/Exchange.h"

#include "net/wire/Checksum.h"
#include "server/Server.h"

namespace server {

Exchange::Exchange(Server& server, std::span<const uint8_t> datagram, const Address& from, bool overHttp)
    : server(server), datagram(datagram), from(from), overHttp(overHttp), weakId(datagram[1]) {
    if (datagram.size() > wire::HeaderBytes) platform = wire::Platform(int8_t(datagram[2]));
}

void Exchange::ReplyWithBody(wire::Type type, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> reply{uint8_t(type), weakId, uint8_t(int8_t(platform))};
    reply.insert(reply.end(), body.begin(), body.end());
    replies.push_back(std::move(reply));
}

bool Exchange::SignedBy(const std::string& userId) {
    const std::optional<User> user = server.Data().FindUser(userId);
    if (!user || !user->tokenConfirmed || user->token.empty()) return false;
    if (!wire::ChecksumMatches(datagram, user->token)) return false;
    server.NoteSpeaksFor(userId, from.ip);
    server.NoteContact(userId, from, overHttp);
    return true;
}

bool Exchange::SpokeFor(const std::string& userId) const {
    return server.SpeaksFor(userId, from.ip);
}

void Exchange::NoteSpeaksFor(const std::string& userId) {
    server.NoteSpeaksFor(userId, from.ip);
    server.NoteContact(userId, from, overHttp);
}

void Exchange::NoteContact(const std::string& userId) {
    server.NoteContact(userId, from, overHttp);
}

bool Exchange::SenderProven() const {
    return server.Limits().IsProven(from.ip, NowSeconds());
}

int64_t Exchange::NowSeconds() const {
    return server.Time().UnixSeconds();
}
Store& Exchange::Data() {
    return server.Data();
}
const ServerSettings& Exchange::Settings() const {
    return server.Settings();
}

} // namespace server
