/*
 * Checks when components are told that the canvas above them changed: a canvas switched off or on
 * counts, and so does moving to another parent, while hiding the whole object does not.
 */
#include "UiFixture.h"

#include "engine/reflect/Reflect.h"

using namespace engine;
using testsupport::UiFixture;

namespace {

/// Counts the canvas-change notices its object gets, as a clipper that caches its canvas does.
class CanvasWatcher : public Component {
public:
    int Notices = 0;
    void OnCanvasChanged() override { ++Notices; }
};
COMPONENT(CanvasWatcher);

class CanvasChange : public UiFixture {};

TEST_F(CanvasChange, ReachesComponentsBelowWhenTheyMoveOrACanvasAboveIsSwitched) {
    Object* popup = &Box("Popup", root, {0, 0}, {400, 200})->GetObject();
    auto* popupCanvas = popup->AddComponent<Canvas>();
    auto* watcher = Widget<CanvasWatcher>("Item", popup, {10, 10}, {50, 50});
    EXPECT_EQ(watcher->Notices, 0) << "coming alive under a canvas is no change";

    popupCanvas->SetEnabled(false); // How a popup closes.
    EXPECT_EQ(watcher->Notices, 1);
    popupCanvas->SetEnabled(true);
    EXPECT_EQ(watcher->Notices, 2);

    watcher->GetObject().SetParent(root, false);
    EXPECT_EQ(watcher->Notices, 3);

    // Moving back under the popup is the fourth notice; switching the popup object off and on must
    // add none, or the count would pass 4.
    watcher->GetObject().SetParent(popup, false);
    popup->SetActive(false);
    popup->SetActive(true);
    EXPECT_EQ(watcher->Notices, 4) << "hiding the whole object deactivates the items instead";
}

} // namespace
