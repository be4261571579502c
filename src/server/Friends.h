#pragma once

#include "net/wire/SocialMessages.h"
#include "server/Exchange.h"

namespace server {

/// Actions 1 to 3 of the friend message (add, remove, look up); action 0 is the player's own data.
void AnswerFriendAction(Exchange& exchange, const wire::Framed<wire::FriendDataUpdate>& request);

} // namespace server
