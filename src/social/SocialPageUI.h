#pragma once

#include "ui/MPBehaviour.h"
#include "ui/Singleton.h"

#include <memory>

struct MetagamePage;

/// The social page of the meta screen. Its tab joins the bottom bar, last, once the page is ready.
class SocialPageUI : public ui::MPBehaviour<> {
public:
    ui::Singleton<SocialPageUI> Singleton{*this};

    /// The page's own record in the bottom bar.
    std::shared_ptr<MetagamePage> MyPage;
    /// The page is ready to be shown; set on its first frame.
    bool Inited = false;

    void OnFirstFrame() override;
    /// Shows the page again for the live profile.
    static void Refresh();
};
