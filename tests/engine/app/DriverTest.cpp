#include "engine/app/Driver.h"

#include "engine/reflect/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace engine;

namespace {

/// Ends the game in its third frame, as the "time is up" answer of a dialog does.
class QuitsSoon : public Component {
public:
    void OnFrame() override {
        if (Time::FrameCount() == 3) World::Current().Quit();
    }
};
COMPONENT(QuitsSoon);

TEST(Driver, AGameThatQuitsEndsTheScriptAfterThatFrame) {
    World world;
    world.CreateObject("Game")->AddComponent<QuitsSoon>();
    DriverPorts ports;
    std::ostringstream out;
    Driver driver(world, ports, out);
    std::istringstream script("wait 1\nuntil-scene Never 5\nwait 1\n");
    EXPECT_EQ(driver.Run(script), 0);
    EXPECT_EQ(Time::FrameCount(), 3);
}

} // namespace
