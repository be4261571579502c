/*
 * Keeps one entry per address with a token bucket, a proof expiry and an hourly registration
 * count. Calls that change an entry reach it through `Follow`, which may make or forget entries,
 * while the const queries only look it up. Nothing here locks, so callers must serialise their
 * calls.
 */
#include "server/SenderLimits.h"

#include <algorithm>

namespace server {

namespace {

/// Seconds after which an address that sent nothing is forgotten when room is needed.
constexpr double IdleSeconds = 120;

} // namespace

SenderLimits::Sender* SenderLimits::Follow(const std::string& ip, double nowSeconds) {
    auto found = senders.find(ip);
    if (found != senders.end()) return &found->second;
    if (senders.size() >= maxAddresses) {
        // Idle time alone is not enough, since erasing an entry also loses its proof. By default
        // the tokens lose nothing: 120 s at 20 per second refills far past the burst of 40.
        std::erase_if(senders, [&](const auto& entry) {
            return nowSeconds - entry.second.lastSeconds > IdleSeconds && entry.second.provenUntil < nowSeconds;
        });
        // Still full of busy addresses: a new one waits until some fall idle.
        if (senders.size() >= maxAddresses) return nullptr;
    }
    Sender fresh;
    fresh.tokens = unproven.burst;
    fresh.lastSeconds = nowSeconds;
    return &senders.emplace(ip, fresh).first->second;
}

bool SenderLimits::Admit(const std::string& ip, double nowSeconds) {
    Sender* sender = Follow(ip, nowSeconds);
    if (!sender) return false;
    const Rate& rate = sender->provenUntil >= int64_t(nowSeconds) ? proven : unproven;
    // The cap follows the current rate, so 800 saved tokens shrink to 40 once the proof has run
    // out. A refused request still keeps its fractional refill.
    sender->tokens = std::min(rate.burst, sender->tokens + (nowSeconds - sender->lastSeconds) * rate.perSecond);
    sender->lastSeconds = nowSeconds;
    if (sender->tokens < 1) return false;
    sender->tokens -= 1;
    return true;
}

void SenderLimits::NoteProven(const std::string& ip, int64_t nowSeconds) {
    if (Sender* sender = Follow(ip, double(nowSeconds))) sender->provenUntil = nowSeconds + proofSeconds;
}

int64_t SenderLimits::ProvenUntil(const std::string& ip) const {
    const auto found = senders.find(ip);
    return found == senders.end() ? 0 : found->second.provenUntil;
}

void SenderLimits::RestoreProof(const std::string& ip, int64_t untilSeconds) {
    // A new entry starts at time 0, so its first `Admit` fills the bucket to the burst.
    if (Sender* sender = Follow(ip, 0)) sender->provenUntil = std::max(sender->provenUntil, untilSeconds);
}

bool SenderLimits::IsProven(const std::string& ip, int64_t nowSeconds) const {
    const auto found = senders.find(ip);
    return found != senders.end() && found->second.provenUntil >= nowSeconds;
}

bool SenderLimits::ReplyFits(const std::string& ip, int64_t nowSeconds, size_t requestBytes, size_t replyBytes) const {
    if (IsProven(ip, nowSeconds)) return true;
    // By default 50 request bytes allow 256 back, and 100 allow 400.
    return replyBytes <= std::max(unprovenReplyFloor, requestBytes * unprovenReplyFactor);
}

bool SenderLimits::AdmitRegistration(const std::string& ip, int64_t nowSeconds) {
    Sender* sender = Follow(ip, double(nowSeconds));
    if (!sender) return false;
    // Clock hours, not a sliding window: second 7199 is hour 1, and 7200 starts a new count.
    const int64_t hour = nowSeconds / 3600;
    if (sender->registrationHour != hour) {
        sender->registrationHour = hour;
        sender->registrations = 0;
    }
    if (sender->registrations >= registrationsPerHour) return false;
    ++sender->registrations;
    return true;
}

} // namespace server
