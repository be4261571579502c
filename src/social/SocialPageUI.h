#pragma once

#include "engine/scene/Ref.h"
#include "engine/text/TextSettings.h"
#include "model/Tweet.h"
#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"
#include "ui/plates/NamePlate.h"

#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class Object;
class ScrollArea;
class Text;
} // namespace engine
class AuctionManager;
struct MetagamePage;

/// One news item of the social page: its author and text, in the featured colour when it is also shown once a run
/// as a dialog, and with the community plate when it links to the game's community chat. A tap opens its link.
class TweetItem : public ui::MPBehaviour<Tweet>, public IPlateHolder {
public:
    /// The design of the plate that marks a link to the community chat.
    static constexpr const char* CommunityPlate = "74_Community";

    engine::Ref<engine::Text> AuthorText, ContentText;
    engine::Ref<engine::Image> BG;
    glm::vec4 NormalBG{1.0f}, FeatureBG{1.0f};
    engine::Ref<engine::Object> PlateParent;
    /// A news dialog has been shown in this run; not saved.
    static bool ShownPopup;

    void OnCreate() override;
    void Assign(Data conf) override;
    using ui::MPBehaviour<Tweet>::Assign;
    /// The tap: opens the item's link in the phone's browser.
    void OnTweet();
    void SetPlate(NamePlate* shown, engine::Object& target) override;
    NamePlate* GetPlate(engine::Object& target) override;

private:
    engine::Ref<NamePlate> plate;
    /// The text's alignment as the template lays it out, for a post that reads left to right.
    engine::HorizontalAlignment contentAlignment = engine::HorizontalAlignment::Left;
};

/// The social page of the meta screen. Top to bottom: the auction block, the special deal posters, the news items of
/// the remote settings in the player's language, and a request to rate the game. Its tab joins the bottom bar, last,
/// once the page has been refreshed.
class SocialPageUI : public ui::MPBehaviour<> {
public:
    ui::Singleton<SocialPageUI> Singleton{*this};
    engine::Ref<engine::ScrollArea> Scroll;
    /// The page's own record in the bottom bar.
    std::shared_ptr<MetagamePage> MyPage;
    engine::Ref<engine::Object> RateWidget;
    engine::Ref<AuctionManager> AuctionMan; ///< Optional.
    std::vector<engine::Ref<TweetItem>> tweets;
    /// The page has joined the pager and the bottom bar; set by the first refresh.
    bool Inited = false;

    void OnCreate() override;
    void OnFirstFrame() override;
    /// Rebuilds the news list and the order of the page, for the live page; nothing without one.
    static void Refresh();
    /// The page's order: auctions, posters, news items, the rate widget.
    void Reorder();
    /// The rate widget's button.
    void RateGame();
    /// The list's scroll handler: a moving list asks for the raised frame rate.
    void ScrollChanged(float position);

    /// The news items of the remote texts that show in that language; texts that do not read are logged and left
    /// out.
    static std::vector<std::shared_ptr<Tweet>> NewsFor(const std::vector<std::string>& texts, int32_t language);

private:
    void Rebuild();
    /// The object whose children the page orders: the scroll list's content.
    engine::Object& ListObject();
    float lastScroll = 0;
};
