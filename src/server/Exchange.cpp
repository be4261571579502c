#include "server/Exchange.h"

#include "net/wire/Checksum.h"
#include "server/Server.h"

namespace server {

namespace {

/// How long a signed request lets its address see the player's own lists.
constexpr int64_t SpeakerSeconds = 3600;

} // namespace

Exchange::Exchange(Server& server, Store& store, std::span<const uint8_t> datagram, const Address& from, bool overHttp)
    : server(server), store(store), reading(&store != &server.Data()), datagram(datagram), from(from),
      overHttp(overHttp), weakId(datagram[1]) {
    if (datagram.size() > wire::HeaderBytes) platform = wire::Platform(int8_t(datagram[2]));
}

void Exchange::ReplyWithBody(wire::Type type, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> reply{uint8_t(type), weakId, uint8_t(int8_t(platform))};
    reply.insert(reply.end(), body.begin(), body.end());
    replies.push_back(std::move(reply));
}

bool Exchange::SignedBy(const std::string& userId) {
    const std::optional<User> user = store.FindUser(userId);
    if (!user || !user->tokenConfirmed || user->token.empty()) return false;
    if (!wire::ChecksumMatches(datagram, user->token)) return false;
    NoteSpeaksFor(userId);
    return true;
}

bool Exchange::SpokeFor(const std::string& userId) const {
    return store.IsSpeaker(userId, from.ip, NowSeconds());
}

// Kept in the store, so that a game whose results and chat lines come unsigned is still known after a restart. An
// address that will still count as the player's for half the time is left as it is: most signed requests then
// write nothing for it.
void Exchange::NoteSpeaksFor(const std::string& userId) {
    const int64_t now = NowSeconds();
    if (!store.IsSpeaker(userId, from.ip, now + SpeakerSeconds / 2))
        store.NoteSpeaker(userId, from.ip, now + SpeakerSeconds);
    NoteContact(userId);
}

void Exchange::NoteContact(const std::string& userId) {
    if (reading)
        contacts.push_back(userId);
    else
        server.NoteContact(userId, from, overHttp);
}

bool Exchange::SenderProven() const {
    // The sender limits are the server's shared memory: only the writer reads them.
    if (reading) throw Store::WriterNeeded();
    return server.SenderIsProven(from.ip);
}

int64_t Exchange::NowSeconds() const {
    return server.Time().UnixSeconds();
}
Store& Exchange::Data() {
    return store;
}
const ServerSettings& Exchange::Settings() const {
    return server.Settings();
}

} // namespace server
