#pragma once

#include <string>
#include <string_view>

namespace host {

/// The system clipboard's text: the game reads share codes from it and copies codes to it.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string_view text) = 0;
};

/// A clipboard of the game's own, for runs without a window.
class MemoryClipboard final : public Clipboard {
public:
    std::string GetText() const override { return text; }
    void SetText(std::string_view newText) override { text = newText; }

private:
    std::string text;
};

} // namespace host
