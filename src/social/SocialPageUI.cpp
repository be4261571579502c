#include "social/SocialPageUI.h"

#include "core/Game.h"
#include "engine/reflect/Reflect.h"
#include "meta/BottomBarUI.h"

COMPONENT(SocialPageUI, BASE(ui::MPBehaviour<>), FIELDS(MyPage));

void SocialPageUI::OnFirstFrame() {
    Inited = true;
    // The bar numbers its tabs at assignment: it takes this page in once it is ready.
    if (Game::gamePlayer)
        ui::Singleton<BottomBarUI>::DoIfNotNull([](BottomBarUI& bar) { bar.Assign(Game::gamePlayer); });
}

void SocialPageUI::Refresh() {
    ui::Singleton<SocialPageUI>::DoIfNotNull([](SocialPageUI& page) { page.ReAssign(); });
}
