/*
 * Draws a row of page tabs whose selection can lie between two tabs, so that it can follow a
 * swipe. Setup creates one tab per entry in Pages and selects the first; Pages therefore has to be
 * filled before it. The row's SetSelected turns a position into an amount from 0 to 1 for each
 * tab, and the tab sizes and fades itself and returns its width, from which the row places the
 * next one. A tap goes the other way, asking the pager to scroll to the tab's page.
 */
#include "ui/PaginationHelper.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "ui/CodeExtensions.h"
#include "ui/ViewRefs.h"
#include "ui/WidgetLinks.h"
#include "ui/effects/UIHighlightable.h"
#include "ui/pages/HSnapSwiping.h"

#include <algorithm>
#include <cmath>

RECORD(PaginationPage, FIELDS(Page, LocalizationKey, Badged, Idx, OPTIONAL(Image), OPTIONAL(ImageHL)));
COMPONENT(PaginationPageUI, BASE(ui::MPBehaviour<>),
          FIELDS(BGLeft, BGMiddle, BGRight, BGLeftSelected, BGMiddleSelected, BGRightSelected, Icon, IconHL,
                 OPTIONAL(DeckBadge), OPTIONAL(Hightlight), TitleText, SelectedGroup, ArrowGroup, ArrowLeft, ArrowRight,
                 IconAnimSlide, OPTIONAL(HSnapSwiping)),
          HANDLERS(OnTap));
COMPONENT(PaginationHelper, BASE(ui::MPBehaviour<>), FIELDS(Pages));

// Shared by all rows and read on each SetSelected, so a change shows only after the next call.
float PaginationHelper::Width = 728;

namespace {

/// The selected tab grows by this share of the others' width.
constexpr float SelectedGrowth = 1.5f;
/// Half a tab's share of the row stays free, so that the selected tab's growth fits.
constexpr float SpareShare = 0.5f;
/// Scroll time that makes the pager take its own.
constexpr float PagerScrollTime = -1;

void SetAlpha(engine::Image* image, float alpha) {
    if (image) image->SetColor({1.0f, 1.0f, 1.0f, alpha});
}

engine::RectTransform* RectOf(engine::Component& component) {
    return component.GetObject().GetComponent<engine::RectTransform>();
}

} // namespace

// ---- A tab ----

void PaginationPageUI::OnCreate() {
    ui::MPBehaviour<PaginationPage>::OnCreate();
    // The icon's resting position is kept because SetSelected offsets from it each time; adding to
    // the current position would make the icon drift.
    if (Icon)
        if (engine::RectTransform* rect = RectOf(*Icon)) ImageOrigAPos = rect->AnchoredPosition;
}

int PaginationPageUI::TabCount() const {
    const engine::Object* row = GetObject().Parent();
    if (!row) return 1;
    // While the row is being filled its later tabs do not exist yet: the row's pages tell how many there will be.
    if (const PaginationHelper* helper = row->GetComponent<PaginationHelper>(); helper && !helper->Pages.empty())
        return int(helper->Pages.size());
    int count = 0;
    for (const engine::Object* child : row->Children())
        if (const PaginationPageUI* tab = child->GetComponent<PaginationPageUI>(); tab && !tab->Template) ++count;
    return std::max(count, 1);
}

void PaginationPageUI::Assign(Data conf) {
    ui::MPBehaviour<PaginationPage>::Assign(conf);
    if (!conf) return;
    const bool first = conf->Idx == 0;
    // The first tab is never also the last, so a single tab gets the first tab's pieces. With four
    // tabs, Idx 3 is last because 3 + 1 equals the count.
    const bool last = !first && conf->Idx + 1 == TabCount();
    ui::PlaceTabPieces(
        {BGLeft, BGMiddle, BGRight, BGLeftSelected, BGMiddleSelected, BGRightSelected, ArrowLeft, ArrowRight}, first,
        last);
    if (engine::Object* badge = DeckBadge.Get()) badge->SetActive(conf->Badged);
    if (UIHighlightable* highlight = Hightlight.Get()) highlight->SetEnabled(conf->Badged);
    if (Icon) Icon->SetSprite(conf->Image);
    if (IconHL) IconHL->SetSprite(conf->ImageHL);
    CodeExtensions::SetText(TitleText.Get(), ui::widgetlinks::LocalizedText(conf->LocalizationKey));
}

float PaginationPageUI::SetSelected(float amount) {
    // With three tabs and a Width of 728, base is 728 / 3.5 = 208. An amount of 0.5 adds 0.5 * 1.5
    // * 208 = 156, giving a width of 364.
    const float base = PaginationHelper::Width / (float(TabCount()) + SpareShare);
    const float extra = std::max(0.0f, amount * SelectedGrowth * base);
    if (engine::RectTransform* rect = RectOf(*this)) rect->SetSizeDelta({base + extra, rect->SizeDelta.y});
    // The fourth power holds the selection frame and arrows back until the tab is nearly selected:
    // an amount of 0.5 gives only 0.0625. The two icons below cross-fade linearly instead.
    const float shown = std::pow(amount, 4.0f);
    if (SelectedGroup) SelectedGroup->SetAlpha(shown);
    if (ArrowGroup) ArrowGroup->SetAlpha(shown);
    if (Icon)
        if (engine::RectTransform* rect = RectOf(*Icon))
            rect->SetAnchoredPosition(ImageOrigAPos + glm::vec2(IconAnimSlide * shown, 0.0f));
    SetAlpha(IconHL.Get(), 1.0f - amount);
    SetAlpha(Icon.Get(), amount);
    return base + extra;
}

void PaginationPageUI::OnTap() {
    const auto page = AssignedTo();
    // A tab without a page or a pager ignores the tap.
    if (!page || !page->Page || !HSnapSwiping) return;
    HSnapSwiping->ScrollTo(page->Page->Name, PagerScrollTime, true);
}

// ---- The row ----

void PaginationHelper::Setup() {
    AssignSubArray<PaginationPage, PaginationPageUI>(Pages, items, 0);
    SetSelected(0);
}

void PaginationHelper::SetSelected(float which) {
    float x = 0;
    for (size_t index = 0; index < items.size(); ++index) {
        PaginationPageUI* tab = items[index].Get();
        if (!tab) continue;
        // At 1.25, tab 1 gets 0.75, tab 2 gets 0.25 and the others 0. Between the first and last
        // tab the amounts add up to 1, so the row's total width stays constant during a swipe.
        const float amount = std::clamp(1.0f - std::abs(float(index) - which), 0.0f, 1.0f);
        const float width = tab->SetSelected(amount);
        if (engine::RectTransform* rect = RectOf(*tab))
            rect->SetAnchoredPosition({x + width / 2.0f, rect->AnchoredPosition.y});
        x += width;
    }
}
