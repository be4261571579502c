#include "server/Exchange.h"

#include "net/wire/Checksum.h"
#include "server/Server.h"

namespace server {

namespace {

/// How long a signed request lets its address see the player's own lists.
constexpr int64_t SpeakerSeconds = 3600;
/// How long a signed HTTP request ties its address to the player: while it does, the player's signed datagrams
/// from that address renew the address's proof (see `SenderLimits`).
constexpr int64_t ProvenSpeakerSeconds = int64_t{30} * 24 * 3600;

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
//
// A game talks HTTP only now and then (its own-data upload), and a phone that comes back from a long sleep in the
// middle of a race or a challenge sends only datagrams: without more, its address would stay unproven from the day
// its last HTTP exchange's proof ran out until it next uploads its own data, and the server would acknowledge its
// league runs without keeping them and drop its longer answers. A datagram's source proves nothing by itself, and a
// player's own signature from a forged source proves nothing either (a player can sign with their own token from
// any source they like). So a signed HTTP exchange ties the address to the player, and later only a datagram signed
// by that same player from that same address renews the address's proof.
void Exchange::NoteSpeaksFor(const std::string& userId) {
    const int64_t now = NowSeconds();
    if (!store.IsSpeaker(userId, from.ip, now + SpeakerSeconds / 2))
        store.NoteSpeaker(userId, from.ip, now + SpeakerSeconds);
    if (overHttp) {
        if (!store.IsProvenSpeaker(userId, from.ip, now + ProvenSpeakerSeconds / 2))
            store.NoteProvenSpeaker(userId, from.ip, now + ProvenSpeakerSeconds);
    } else if (server.ProofRunsLow(from.ip) && store.IsProvenSpeaker(userId, from.ip, now)) {
        // The sender limits and the kept proofs are the writer's to change.
        if (reading) throw Store::WriterNeeded();
        server.RenewProof(from.ip);
    }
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
std::string Exchange::NewId(char prefix) {
    static constexpr char Digits[] = "0123456789abcdef";
    constexpr int DigitCount = 16;
    std::string id(1, prefix);
    for (uint64_t bits = server.DrawIdBits(), count = 0; count < DigitCount; ++count, bits >>= 4)
        id.push_back(Digits[bits & 15]);
    return id;
}

const ServerSettings& Exchange::Settings() const {
    return server.Settings();
}

} // namespace server
