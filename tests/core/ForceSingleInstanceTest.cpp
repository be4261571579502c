/*
 * Follows one object name through creation, refused copies, a scene change and the removal of the
 * kept object. Each `Frame` call lets pending removals take effect before the references are
 * checked.
 */
#include "core/ForceSingleInstance.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(ForceSingleInstance, TheFirstObjectOfANameSurvivesAndEveryLaterCopyGoes) {
    // The map is static and outlives the world, so it is emptied here and again at the end to keep
    // entries from leaking between tests.
    ForceSingleInstance::InstanceMap.clear();
    World world;
    auto make = [&] {
        Object* object = world.CreateObject("MusicBox");
        object->AddComponent<ForceSingleInstance>();
        return Ref<Object>(object);
    };
    Ref<Object> kept = make();
    EXPECT_EQ(kept->GetScene(), &world.PersistentScene());
    // The kept object sits in the persistent scene and so outlasts this change, while the copy is
    // made afterwards.
    world.ReplaceActiveScene("Zone1");
    Ref<Object> copy = make();
    world.Frame(0.016f);
    EXPECT_TRUE(copy.IsDestroyed());
    // The refused copy's removal must leave the kept object's entry, or the next copy would survive.
    Ref<Object> another = make();
    world.Frame(0.016f);
    EXPECT_TRUE(another.IsDestroyed());
    EXPECT_TRUE(kept);

    world.Destroy(*kept);
    world.Frame(0.016f);
    Ref<Object> successor = make();
    world.Frame(0.016f);
    EXPECT_TRUE(successor) << "once the kept object is gone a new one takes its place";
    ForceSingleInstance::InstanceMap.clear();
}

} // namespace
