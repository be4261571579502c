#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace server {

/// What a sender that has proved nothing can make the server do. A UDP source address can be forged, so an
/// address counts as proven only once it completed an HTTP exchange (a TCP handshake answers from it). Unproven
/// addresses get a smaller request rate and answers not much larger than their requests, so a forged source cannot
/// turn the server against someone else.
class SenderLimits {
public:
    struct Rate {
        double perSecond = 0;
        double burst = 0;
    };
    Rate unproven{20, 40};
    Rate proven{400, 800};
    /// How long an HTTP exchange proves its address.
    int64_t proofSeconds = int64_t{24} * 3600;
    /// An unproven sender's answers may hold this many bytes per request byte, and at least `unprovenReplyFloor`.
    size_t unprovenReplyFactor = 4;
    size_t unprovenReplyFloor = 256;
    /// Addresses followed at once; beyond this the idle ones are forgotten first.
    size_t maxAddresses = 65536;
    /// New players an address may register per hour.
    int registrationsPerHour = 30;

    /// Takes one request from the address's allowance; false when it is used up.
    bool Admit(const std::string& ip, double nowSeconds);
    void NoteProven(const std::string& ip, int64_t nowSeconds);
    /// When the address's proof runs out (Unix seconds); 0 for an address that proved nothing.
    int64_t ProvenUntil(const std::string& ip) const;
    /// Takes back a proof kept from before a restart.
    void RestoreProof(const std::string& ip, int64_t untilSeconds);
    bool IsProven(const std::string& ip, int64_t nowSeconds) const;
    bool ReplyFits(const std::string& ip, int64_t nowSeconds, size_t requestBytes, size_t replyBytes) const;
    /// Counts a registration from the address; false once it has registered its hourly share.
    bool AdmitRegistration(const std::string& ip, int64_t nowSeconds);

private:
    struct Sender {
        double tokens = 0;
        double lastSeconds = 0;
        int64_t provenUntil = 0;
        int64_t registrationHour = 0;
        int registrations = 0;
    };
    /// The address's entry, made when there is room; none when every entry is busy.
    Sender* Follow(const std::string& ip, double nowSeconds);

    std::unordered_map<std::string, Sender> senders;
};

} // namespace server
