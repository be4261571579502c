// Support tickets: the game files one over HTTP and later asks for its state; support lists and resolves them with
// the server's ticket commands, and the game applies the resolution when it next asks.
#include "server/SupportTickets.h"

#include "net/wire/ServerMessages.h"
#include "server/Features.h"
#include "server/Identity.h"
#include "server/Log.h"
#include "server/Server.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <ctime>
#include <ostream>

namespace server {

namespace {

/// A resent creation within this time gets the ticket the first one made.
constexpr int64_t ResendSeconds = 600;
/// Tickets one address may file per day.
constexpr int TicketsPerDay = 10;
constexpr int64_t DaySeconds = int64_t{24} * 3600;
// Ten letters of five bits each use the lowest 50 bits of one draw.
constexpr size_t TicketIdLength = 10;
/// A profile inflating to more than this is no profile.
constexpr size_t MaxProfileBytes = size_t{4} * 1024 * 1024;
// zlib takes a negative window size as raw deflate, with no header or checksum expected; the 15
// allows the largest window, 32 KiB.
constexpr int RawDeflateWindowBits = -15;

// Draws ids until the store knows no ticket by that id. The alphabet leaves out I, O, 0 and 1,
// which are easily misread. It must keep exactly 32 characters, since the mask below yields
// indexes 0 to 31.
std::string NewTicketId(Exchange& exchange) {
    static constexpr char Letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    static_assert(sizeof Letters - 1 == 32, "five bits a letter");
    constexpr int BitsPerLetter = 5;
    std::string id;
    do {
        id.clear();
        // The lowest five bits pick the first letter. A draw of 33 gives index 1, then 33 >> 5 = 1
        // again, then zeros: "BBAAAAAAAA".
        for (uint64_t bits = exchange.Owner().DrawIdBits(); id.size() < TicketIdLength; bits >>= BitsPerLetter)
            id.push_back(Letters[bits & 31]);
    } while (exchange.Data().FindTicket(id));
    return id;
}

// Fingerprint by which `CreateTicket` recognises a resent body. It is stored with the ticket, so
// changing the calculation makes resends of tickets filed just before the change count as new
// ones.
std::string HashOf(std::span<const uint8_t> bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (const uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    // 16 hex digits, padded with leading zeros, and the terminator.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Unpacks a raw deflate stream piece by piece; empty, damaged, cut-off or oversized input gives
// nullopt, never partial text.
std::optional<std::string> Inflate(const std::vector<uint8_t>& data) {
    z_stream stream{};
    if (inflateInit2(&stream, RawDeflateWindowBits) != Z_OK) return std::nullopt;
    // zlib's field is not const, but inflate only reads the input.
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = uInt(data.size());
    std::string text;
    char buffer[16384];
    int result = Z_OK;
    // Full buffers reach the 4 MiB bound after 256 passes. Leaving the loop there with Z_OK fails
    // the end-of-stream check below, so an oversized profile is dropped.
    while (result == Z_OK && text.size() < MaxProfileBytes) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // Whatever inflate left of the buffer is not output: only the filled part is appended.
        text.append(buffer, sizeof buffer - stream.avail_out);
        if (result == Z_BUF_ERROR && stream.avail_in == 0) break;
    }
    // Runs before the result is judged, so that failures release zlib's state too.
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    return text;
}

wire::SupportTicketReply ReplyOf(const SupportTicket& ticket) {
    wire::SupportTicketReply reply;
    reply.id = ticket.id;
    reply.resolved = ticket.resolved;
    reply.message = ticket.answer;
    reply.plate = ticket.plate;
    reply.gems = ticket.gems;
    reply.trophies = ticket.trophies;
    reply.accountAction = ticket.resetAccount ? wire::SupportTicketReply::ResetAccountAction : "";
    reply.resetChallenges = ticket.resetChallenges;
    reply.resetCheating = ticket.resetCheating;
    reply.resetSeason = ticket.resetSeason;
    reply.resetSpecialDeals = ticket.resetSpecialDeals;
    reply.resetTrophyHunt = ticket.resetTrophyHunt;
    return reply;
}

// Looks for a resend before checking the limits: a repeated request gets its first id back even
// when the address has used up its day, and adds no second ticket.
void CreateTicket(Exchange& exchange) {
    const wire::CreateSupportTicket request = exchange.Read<wire::CreateSupportTicket>().body;
    Store& store = exchange.Data();
    const std::string& address = exchange.From().ip;
    // One reading of the clock serves the resend window, the daily limit and the creation time.
    const int64_t now = exchange.NowSeconds();
    // The weak id changes when the game files the same ticket again after a restart; the body does not.
    const std::string hash = HashOf(exchange.Datagram().subspan(wire::HeaderBytes));
    if (const std::optional<std::string> made = store.TicketFromRequest(address, hash, now - ResendSeconds)) {
        wire::SupportTicketReply reply;
        reply.id = *made;
        return exchange.Reply(reply);
    }
    // Refused: an answer without an id, which the game takes as none yet.
    if (!exchange.OverHttp() || request.message.empty() ||
        store.TicketsFromAddress(address, now - DaySeconds) >= TicketsPerDay) {
        // The limit covers the 24 hours before now, not a calendar day: after ten tickets, the
        // next is refused until the oldest falls out of that window.
        Log(LogLevel::Info, "a support ticket was refused");
        return exchange.Reply(wire::SupportTicketReply{});
    }
    SupportTicket ticket;
    ticket.id = NewTicketId(exchange);
    ticket.createdSeconds = now;
    ticket.address = address;
    ticket.message = request.message;
    ticket.context = request.context;
    ticket.profile = request.profile;
    ticket.statistics = request.statistics;
    store.AddTicket(ticket, hash);
    Log(LogLevel::Info, "support ticket " + ticket.id + " filed");
    // The resolution fields still hold their defaults here, so the game gets the new id with state
    // 0, open.
    exchange.Reply(ReplyOf(ticket));
}

/// An unknown ticket is gone: the game forgets it.
void AnswerTicket(Exchange& exchange) {
    const wire::SupportTicketRequest request = exchange.Read<wire::SupportTicketRequest>().body;
    // A malformed id never reaches the store and gets the same answer as an unknown one.
    const std::optional<SupportTicket> ticket =
        IsSafeId(request.ticketId) ? exchange.Data().FindTicket(request.ticketId) : std::nullopt;
    if (!ticket) {
        wire::SupportTicketReply gone;
        gone.id = request.ticketId;
        // Below 0 means closed, the same state a ticket closed by support reports.
        gone.resolved = -1;
        return exchange.Reply(gone);
    }
    exchange.Reply(ReplyOf(*ticket));
}

// Always UTC, whatever the server's time zone: 0 gives "1970-01-01 00:00 UTC".
std::string Date(int64_t seconds) {
    const std::time_t time = std::time_t(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

const char* StateName(int8_t resolved) {
    if (resolved < 0) return "closed";
    if (resolved == 0) return "open";
    return "resolved";
}

} // namespace

// Reads who filed the ticket from the uploaded profile. Either field stays empty when it is
// missing or no string, and both do when the profile cannot be read. The inflated text also holds
// the access token, so only these two values may leave this function.
TicketPlayer PlayerOfTicket(const SupportTicket& ticket) {
    const std::optional<std::string> text = Inflate(ticket.profile);
    if (!text) return {};
    // With exceptions off, bad JSON yields a discarded value, which the object check below turns
    // away.
    const nlohmann::json profile = nlohmann::json::parse(*text, nullptr, false);
    if (!profile.is_object()) return {};
    TicketPlayer player;
    // The type check matters: converting a number or null to a string would throw, and one odd
    // profile would end the whole listing.
    if (profile.contains("Name") && profile["Name"].is_string()) player.name = profile["Name"];
    if (profile.contains("CloudKitID") && profile["CloudKitID"].is_string()) player.id = profile["CloudKitID"];
    return player;
}

void ListTickets(Store& store, std::ostream& out, bool all) {
    const std::vector<SupportTicket> tickets = store.Tickets(!all);
    if (tickets.empty()) out << (all ? "No tickets.\n" : "No open tickets.\n");
    for (const SupportTicket& ticket : tickets) {
        const TicketPlayer player = PlayerOfTicket(ticket);
        out << ticket.id << "  " << StateName(ticket.resolved) << "  " << Date(ticket.createdSeconds) << "\n";
        out << "  player:  " << (player.name.empty() ? "?" : player.name) << " ("
            << (player.id.empty() ? "no account" : player.id) << ")\n";
        if (!ticket.context.empty()) out << "  from:    " << ticket.context << "\n";
        out << "  message: " << ticket.message << "\n";
        // Closed tickets show only their state; an answer and gems are printed for resolved ones.
        if (ticket.resolved > 0) {
            out << "  answer:  " << ticket.answer << "\n";
            if (ticket.gems != 0) out << "  gems:    " << ticket.gems << "\n";
        }
    }
}

// Commits even when no ticket matched, which ends the transaction with nothing changed; the result
// tells the caller which it was.
bool ResolveTicket(Store& store, const SupportTicket& resolution) {
    store.Begin();
    const bool found = store.ResolveTicket(resolution);
    store.Commit();
    return found;
}

// Only filing and asking arrive as messages; listing and resolving are called directly with a
// store.
void AddSupportTickets(Router& router) {
    router.On(wire::Type::CreateSupportTicket, CreateTicket);
    router.On(wire::Type::SupportTicket, AnswerTicket);
}

} // namespace server
