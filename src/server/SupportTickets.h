#pragma once

#include "server/Store.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace server {

/// The player a ticket's profile names: what support sees in the list, never the token.
struct TicketPlayer {
    std::string name;
    std::string id;
};

/// Reads the name and account id out of a ticket's raw-deflated profile; empty when it does not inflate or parse.
TicketPlayer PlayerOfTicket(const SupportTicket& ticket);

/// The operator's view of the tickets: one block per ticket, open ones only unless `all`.
void ListTickets(Store& store, std::ostream& out, bool all);

/// Writes a resolution (`resolved` above 0) or a closing (below 0) into the ticket the game will ask about; false
/// when the id names no ticket.
bool ResolveTicket(Store& store, const SupportTicket& resolution);

} // namespace server
