#pragma once

#include "host/Clipboard.h"

namespace host {

/// The desktop's clipboard, shared with other programs, once the game's window exists; before that, and in runs
/// without a window, the game's own.
class SdlClipboard final : public Clipboard {
public:
    std::string GetText() const override;
    void SetText(std::string_view text) override;

private:
    MemoryClipboard fallback;
};

} // namespace host
