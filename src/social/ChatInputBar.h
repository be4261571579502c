#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Image;
class InputField;
} // namespace engine

/// The chat's input bar, which the challenge page keeps above the bottom bar, apart from the chat in its list: its
/// buttons post through the page's chat, which reads the typed line from its field.
class ChatInputBar : public engine::Component {
public:
    engine::Ref<engine::InputField> Field;
    /// The send button's face, which the chat switches between its ready and its idle picture.
    engine::Ref<engine::Image> SendButton;

    /// Posts the typed line.
    void Send();
    /// Posts the player's friend link.
    void Share();
    /// The typed line changed: the send button shows whether there is something to send.
    void Typed();
};
