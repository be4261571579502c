/*
 * Uses the system clipboard while SDL's video subsystem is running, and an in-memory one
 * otherwise.
 */
#include "host/SdlClipboard.h"

#include <SDL.h>

namespace host {
namespace {

bool HasVideo() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace

std::string SdlClipboard::GetText() const {
    if (!HasVideo()) return fallback.GetText();
    char* text = SDL_GetClipboardText();
    // Copied first, because SDL's buffer must be released with SDL_free.
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void SdlClipboard::SetText(std::string_view text) {
    if (!HasVideo()) {
        fallback.SetText(text);
        return;
    }
    SDL_SetClipboardText(std::string(text).c_str());
}

} // namespace host
