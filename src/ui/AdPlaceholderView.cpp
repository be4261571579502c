/*
 * Mirrors the phone layer's current advert onto a card every late frame and hands the card's two
 * buttons back to that layer; it keeps no advert state itself, so the card goes only when the
 * layer stops reporting an advert.
 */
#include "ui/AdPlaceholderView.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "host/Host.h"
#include "ui/CodeExtensions.h"

COMPONENT(AdPlaceholderView, BASE(ui::MPBehaviour<>), FIELDS(canvas, Label, Watch), HANDLERS(OnWatched, OnClose));

namespace {

// Null without a current world or host; the card then stays hidden and the buttons do nothing.
host::AdPlaceholder* TheAdverts() {
    engine::World* world = engine::World::TryCurrent();
    host::Host* phone = world ? world->Get<host::Host>() : nullptr;
    return phone ? &phone->Adverts : nullptr;
}

} // namespace

void AdPlaceholderView::OnLateFrame() {
    host::AdPlaceholder* adverts = TheAdverts();
    const host::AdPlaceholder::Showing* shown = adverts ? adverts->Current() : nullptr;
    // Only the canvas is switched, not the object, so this view can notice the next advert.
    if (canvas) canvas->SetEnabled(shown != nullptr);
    if (!shown) return;
    // The phone layer's words, untranslated, as a real advert's would be.
    CodeExtensions::SetText(Label.Get(), shown->Label, TextAuthor::Player);
}

void AdPlaceholderView::OnWatched() {
    if (host::AdPlaceholder* adverts = TheAdverts()) adverts->Finish();
}

void AdPlaceholderView::OnClose() {
    if (host::AdPlaceholder* adverts = TheAdverts()) adverts->Close();
}
