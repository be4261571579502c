/*
 * Checks the lists through which a component type is reached without a pointer to it: one current
 * instance for a Singleton, all live ones for a Multiton. Components register themselves through a
 * member built with *this, and the static calls then find them by type alone. Destroyed objects
 * are the main subject: calls must skip them, although the lists may go on holding them for a
 * while.
 */
#include "engine/reflect/Reflect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "ui/MPBehaviour.h"
#include "ui/Multiton.h"
#include "ui/Singleton.h"

#include <gtest/gtest.h>

using namespace engine;
using ui::MPBehaviour;
using ui::Multiton;
using ui::Singleton;

namespace {

/// A persistent service, like the hub: the first one stays.
class HubService : public MPBehaviour<> {
public:
    // The first flag, set here, keeps the object in the persistent scene and removes later copies.
    // The second, set for ResultScreen, switches the object off. Without the first flag a later
    // copy takes over and the earlier one remains.
    Singleton<HubService> Single{*this, true, false};
};
COMPONENT(HubService, BASE(MPBehaviour<>));

/// A screen of a scene: the newest copy is the one reached.
class ShopScreen : public MPBehaviour<> {
public:
    Singleton<ShopScreen> Single{*this};
};
COMPONENT(ShopScreen, BASE(MPBehaviour<>));

/// A race screen, switched off until the race shows it.
class ResultScreen : public MPBehaviour<> {
public:
    Singleton<ResultScreen> Single{*this, false, true};
};
COMPONENT(ResultScreen, BASE(MPBehaviour<>));

class PopupRoot : public MPBehaviour<> {
public:
    Multiton<PopupRoot> All{*this};
};
COMPONENT(PopupRoot, BASE(MPBehaviour<>));

// No test here creates one of these, so its list has no value at all, which differs from a list
// that has been emptied.
class NeverListed : public MPBehaviour<> {
public:
    Multiton<NeverListed> All{*this};
};
COMPONENT(NeverListed, BASE(MPBehaviour<>));

class Capabilities : public testing::Test {
protected:
    World world;

    template <class V>
    V* Make(const std::string& name) {
        // Each component gets an object of its own, so destroying one object takes no other copy
        // with it.
        return world.CreateObject(name)->AddComponent<V>();
    }
};

TEST_F(Capabilities, ASecondCopyOfASingletonIsRemovedOrTakesOverAsItsFlagsSay) {
    HubService* firstHub = Make<HubService>("Hub");
    EXPECT_EQ(firstHub->GetObject().GetScene(), &world.PersistentScene()) << "the first hub survives scene changes";
    HubService* secondHub = Make<HubService>("Hub");
    ShopScreen* firstShop = Make<ShopScreen>("Shop");
    ShopScreen* secondShop = Make<ShopScreen>("Shop");
    ResultScreen* firstResult = Make<ResultScreen>("Result");
    ResultScreen* secondResult = Make<ResultScreen>("Result");
    // Taken before the frame because the second hub is destroyed during the test; the Ref can
    // still be asked about it, while the raw pointer must not be followed any more.
    Ref<HubService> duplicate(secondHub);
    world.Frame(0.016f);

    EXPECT_EQ(Singleton<HubService>::Instance().Get(), firstHub);
    EXPECT_TRUE(duplicate.IsDestroyed());
    EXPECT_EQ(Singleton<ShopScreen>::Instance().Get(), secondShop);
    EXPECT_TRUE(firstShop->GetObject().ActiveSelf());
    EXPECT_EQ(Singleton<ResultScreen>::Instance().Get(), secondResult);
    EXPECT_FALSE(firstResult->GetObject().ActiveSelf());
    EXPECT_FALSE(secondResult->GetObject().ActiveSelf());
}

TEST_F(Capabilities, DoIfNotNullDoesNothingOnceTheScreenIsDestroyed) {
    ShopScreen* shop = Make<ShopScreen>("Shop");
    int calls = 0;
    Singleton<ShopScreen>::DoIfNotNull([&](ShopScreen& screen) {
        EXPECT_EQ(&screen, shop);
        ++calls;
    });
    world.Destroy(shop->GetObject());
    world.Frame(0.016f);
    Singleton<ShopScreen>::DoIfNotNull([&](ShopScreen&) { ++calls; });
    // An empty callback is accepted too and must not be called, so the count stays at 1.
    Singleton<ShopScreen>::DoIfNotNull(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Singleton<ShopScreen>::Instance().IsDestroyed()) << "the destroyed instance is still the one listed";
}

TEST_F(Capabilities, MultitonVisitsLiveInstancesAndDropsDestroyedOnes) {
    EXPECT_FALSE(Multiton<NeverListed>::Instance().has_value());
    PopupRoot* first = Make<PopupRoot>("First");
    PopupRoot* second = Make<PopupRoot>("Second");
    PopupRoot* third = Make<PopupRoot>("Third");
    world.Destroy(second->GetObject());
    world.Frame(0.016f);
    EXPECT_EQ(Multiton<PopupRoot>::Instance()->size(), 3u) << "destroyed ones stay until a walk meets them";

    std::vector<PopupRoot*> visited;
    Multiton<PopupRoot>::DoIfNotNull([&](PopupRoot& root) {
        visited.push_back(&root);
        // Adding an instance changes the list while it is being walked. The newcomer must not be
        // visited in the same walk, and the walk must still reach third. The size stays at 3: one
        // destroyed entry goes, one is added.
        if (&root == first) Make<PopupRoot>("AddedDuringTheWalk");
    });
    EXPECT_EQ(visited, (std::vector<PopupRoot*>{first, third}));
    EXPECT_EQ(Multiton<PopupRoot>::Instance()->size(), 3u) << "first, third and the one added";
}

} // namespace
