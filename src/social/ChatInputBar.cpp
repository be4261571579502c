/*
 * Forwards the bar's send, share and typing events to the chat held by the challenge page, and
 * keeps no state of its own.
 */
#include "social/ChatInputBar.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/InputField.h"
#include "engine/reflect/Reflect.h"
#include "social/ChallengeChatUI.h"
#include "social/ChallengePageUI.h"

COMPONENT(ChatInputBar, FIELDS(Field, OPTIONAL(SendButton)), HANDLERS(Send, Share, Typed));

namespace {

// Without a page, or with a page that has no chat, the action is dropped silently.
template <class Action>
void OnChat(Action action) {
    ui::Singleton<ChallengePageUI>::DoIfNotNull([&](ChallengePageUI& page) {
        if (ChallengeChatUI* chat = page.chatUI.Get()) action(*chat);
    });
}

} // namespace

void ChatInputBar::Send() {
    OnChat([](ChallengeChatUI& chat) { chat.Chat(); });
}

void ChatInputBar::Share() {
    OnChat([](ChallengeChatUI& chat) { chat.SharePlateToChat(); });
}

void ChatInputBar::Typed() {
    OnChat([](ChallengeChatUI& chat) { chat.BindInput(); });
}
