/*
 * Fills the social page with news and keeps its blocks in order. Refresh finds the live page
 * through its singleton and runs Rebuild, which joins the bottom bar the first time, turns
 * Game::Tweets into items for the player's language, hands them to the TweetItem views and
 * finishes with Reorder. Reorder works with sibling indices, so it has to come after the views are
 * assigned. The TweetItem views share one static flag, which limits the featured dialog to one a
 * run.
 */
#include "social/SocialPageUI.h"

#include "core/DynamicTargetFPS.h"
#include "core/Game.h"
#include "core/GameSettings.h"
#include "engine/base/Log.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollArea.h"
#include "engine/canvas/Text.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/text/Shaper.h"
#include "host/Host.h"
#include "host/Platform.h"
#include "meta/BottomBarUI.h"
#include "model/AuctionManager.h"
#include "net/CloudKit.h"
#include "profile/GamePlayer.h"
#include "shop/SpecialDealPoster.h"
#include "ui/ViewRefs.h"

COMPONENT(TweetItem, BASE(ui::MPBehaviour<>), FIELDS(AuthorText, ContentText, BG, NormalBG, FeatureBG, PlateParent),
          HANDLERS(OnTweet));
COMPONENT(SocialPageUI, BASE(ui::MPBehaviour<>), FIELDS(OPTIONAL(Scroll), MyPage, RateWidget, OPTIONAL(AuctionMan)),
          HANDLERS(RateGame, ScrollChanged));

bool TweetItem::ShownPopup = false;

namespace {

/// A scroll that moves less than this (squared, in normalised units) does not raise the frame rate.
constexpr float ScrollBoostThreshold = 0.001f;

/// The page's deal posters in child order, inactive ones included.
std::vector<SpecialDealPoster*> Posters(engine::Object& list) {
    std::vector<SpecialDealPoster*> found;
    for (engine::Object* child : list.Children())
        if (auto* poster = child->GetComponent<SpecialDealPoster>()) found.push_back(poster);
    return found;
}

/// Sets a post's text. One that reads right to left stands against the box's right edge where the box was laid
/// out for the left one, in any language and on one line too; the layout breaks it in reading order. Any other
/// post keeps the authored alignment.
void SetPostText(engine::Text* text, std::string_view post, engine::HorizontalAlignment authored) {
    if (!text) return;
    const bool rightToLeft = engine::Shaper::ParagraphDirection(post) == engine::TextDirection::RightToLeft;
    // Worked out from the authored alignment and not from the current one, so an item that showed
    // a right-to-left post returns to the left edge when it is given a left-to-right one.
    text->AlignHorizontal =
        rightToLeft && authored == engine::HorizontalAlignment::Left ? engine::HorizontalAlignment::Right : authored;
    CodeExtensions::SetText(text, post, TextAuthor::Player);
}

} // namespace

// ---- News item ----

void TweetItem::OnCreate() {
    ui::MPBehaviour<Tweet>::OnCreate();
    // Has to be read before the first Assign: SetPostText overwrites the alignment, and the
    // authored value could not be recovered afterwards.
    if (ContentText) contentAlignment = ContentText->AlignHorizontal;
}

void TweetItem::Assign(Data conf) {
    ui::MPBehaviour<Tweet>::Assign(conf);
    if (!conf) return;
    const Tweet& tweet = *conf;
    ui::SetText(AuthorText, tweet.user.name, TextAuthor::Player);
    SetPostText(ContentText.Get(), tweet.text, contentAlignment);
    if (BG) BG->SetColor(tweet.popup ? FeatureBG : NormalBG);
    // The flag is set before the dialog is scheduled, so a second featured item, or the same one
    // assigned again by a rebuild, opens no other dialog. It is set even when there is no bridge
    // to show one.
    if (tweet.popup && !ShownPopup) {
        ShownPopup = true;
        CloudKit* bridge = CloudKit::Instance().Get();
        if (bridge)
            CloudKit::Schedule(bridge->SystemPopup(CloudKit::WarningAlertStyle, tweet.user.name, tweet.text,
                                                   ui::Localized("CLOSE"), "", "", "", "", nullptr, false));
    }
    const std::string& prefix = Game::settings().CommunityLinkPrefix;
    // The prefix must not be empty: find("") succeeds at position 0 in any string, and an item
    // with any link at all would get the community plate.
    const bool community = !tweet.url.empty() && !prefix.empty() && tweet.url.find(prefix) != std::string::npos;
    // Runs for both outcomes, so an item that showed the plate hides it when it is reassigned to
    // another kind of link.
    ui::Show(PlateParent, community);
    if (community && PlateParent) NamePlate::SpawnInto(*this, *this, *PlateParent, CommunityPlate, "", true);
}

void TweetItem::OnTweet() {
    const Data tweet = AssignedTo();
    // A tap does nothing when the item has no link, or while there is no CloudKit instance or
    // host.
    if (!tweet || tweet->url.empty() || !CloudKit::Instance()) return;
    if (host::Host* phone = engine::World::Current().Get<host::Host>()) phone->Links.Open(tweet->url);
}

void TweetItem::SetPlate(NamePlate* shown, engine::Object&) {
    plate = engine::Ref<NamePlate>(shown);
}

NamePlate* TweetItem::GetPlate(engine::Object&) {
    return plate.Get();
}

// ---- Page ----

std::vector<std::shared_ptr<Tweet>> SocialPageUI::NewsFor(const std::vector<std::string>& texts, int32_t language) {
    std::vector<std::shared_ptr<Tweet>> news;
    for (const std::string& text : texts) {
        // A fresh object for each text: whatever was read before an error is dropped with it, and
        // the loop goes on to the next text.
        auto tweet = std::make_shared<Tweet>();
        try {
            engine::FromJson(text, *tweet);
        } catch (const std::exception& error) {
            engine::Log::Warning("social", "A news item does not read and is left out: {}", error.what());
            continue;
        }
        if (tweet->ShowsIn(language)) news.push_back(std::move(tweet));
    }
    return news;
}

void SocialPageUI::OnCreate() {
    ui::MPBehaviour<>::OnCreate();
    const GameSettings& settings = Game::settings();
    // The store-selling Chinese edition asks for ratings only where the platform's own prompt exists.
    const bool rate = !(settings.CNVersion && settings.CNVersionWithIAP) || host::Platform::IsIPhone();
    // Hidden in one case only: both edition flags are set and the device is not an iPhone. With
    // either flag off the widget shows on any platform.
    ui::Show(RateWidget, rate);
}

void SocialPageUI::OnFirstFrame() {
    Refresh();
}

void SocialPageUI::Refresh() {
    ui::Singleton<SocialPageUI>::DoIfNotNull([](SocialPageUI& page) { page.Rebuild(); });
}

void SocialPageUI::Rebuild() {
    if (!Inited) {
        // Set before the calls below, so that a refresh reached from them would not join the bar a
        // second time.
        Inited = true;
        // The bar numbers its tabs at assignment: it takes this page in once it is ready.
        if (Game::gamePlayer) NotifyChange(Game::gamePlayer);
        if (Game::gamePlayer)
            ui::Singleton<BottomBarUI>::DoIfNotNull([](BottomBarUI& bar) { bar.Assign(Game::gamePlayer); });
    }
    std::vector<std::shared_ptr<Tweet>> news;
    // Without a profile there is no language to choose by, so an empty list is handed on.
    if (Game::gamePlayer) news = NewsFor(Game::Tweets, int32_t(Game::gamePlayer->Language));
    AssignSubArray<Tweet, TweetItem>(std::move(news), tweets, 0);
    // Posters also returns inactive children, which is how a hidden poster is found here and
    // switched on again.
    for (SpecialDealPoster* poster : Posters(ListObject()))
        poster->GetObject().SetActive(true);
    Reorder();
}

void SocialPageUI::Reorder() {
    int index = 0;
    // Leaves the front positions to the auction block: with 3 states the posters start at index 4.
    // Without a manager or its states the count starts at 0.
    if (AuctionManager* auctions = AuctionMan.Get())
        if (const auto& states = auctions->States()) index = int(states->size()) + 1;
    // Posters returns a separate list, so moving children does not disturb the loop. With 3
    // auction states, 2 posters and 2 news items, the posters take 4 and 5, the items 6 and 7, and
    // the rate widget 8.
    for (SpecialDealPoster* poster : Posters(ListObject()))
        poster->GetObject().SetSiblingIndex(index++);
    for (const engine::Ref<TweetItem>& item : tweets)
        if (item) item->GetObject().SetSiblingIndex(index++);
    if (RateWidget) RateWidget->SetSiblingIndex(index);
}

engine::Object& SocialPageUI::ListObject() {
    engine::ScrollArea* area = Scroll.Get();
    // The scroll is optional; without it or its content, the page's own object serves as the list.
    return area && area->Content ? area->Content->GetObject() : GetObject();
}

void SocialPageUI::RateGame() {
    CloudKit::RequestReview();
}

void SocialPageUI::ScrollChanged(float position) {
    const float change = position - lastScroll;
    // Stored for small moves too, so a slow scroll is measured step by step and its steps do not
    // add up to a boost.
    lastScroll = position;
    // Squaring makes the direction irrelevant: a step of 0.03 gives 0.0009 and is ignored, while
    // 0.04 up or down gives 0.0016 and raises the rate.
    if (change * change > ScrollBoostThreshold) DynamicTargetFPS::SetFPSBoost();
}
