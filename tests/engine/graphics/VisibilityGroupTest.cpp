/*
 * Runs a visibility group against a camera and compares the events it sends with exact lists.
 * Recorder turns each event into a tuple of index, visible now and visible before; Take empties
 * the list, so each check covers just the updates since the last one. Events come from Update, so
 * the spheres and the camera have to be set before it.
 */
#include "engine/graphics/VisibilityGroup.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr Vec2i Screen{100, 100};

struct Recorder {
    std::vector<std::tuple<int, bool, bool>> events;

    void Attach(VisibilityGroup& group) {
        group.OnStateChanged = [this](const VisibilityEvent& event) {
            events.emplace_back(event.Index, event.IsVisible, event.WasVisible);
        };
    }
    std::vector<std::tuple<int, bool, bool>> Take() { return std::exchange(events, {}); }
};

using Events = std::vector<std::tuple<int, bool, bool>>;

TEST(VisibilityGroup, AnnouncesSpheresInViewOnTheFirstTestAndChangesAfter) {
    RenderCamera camera;
    VisibilityGroup group;
    Recorder recorder;
    recorder.Attach(group);
    group.SetSpheres({{{0, 0, 10}, 1}, {{0, 0, -10}, 1}, {{0, 0, 50}, 1}});
    EXPECT_FALSE(group.IsVisible(0)); // spheres start invisible
    group.SetCamera(&camera);

    group.Update(Screen);
    EXPECT_EQ(recorder.Take(), (Events{{0, true, false}, {2, true, false}}));
    group.Update(Screen);
    EXPECT_TRUE(recorder.Take().empty());

    // The half turn swaps front and back: z = 10 and z = 50 leave the view, z = -10 enters it.
    camera.Rotation = glm::angleAxis(glm::radians(180.0f), Vec3(0, 1, 0)); // now looking along -z
    group.Update(Screen);
    EXPECT_EQ(recorder.Take(), (Events{{0, false, true}, {1, true, false}, {2, false, true}}));
    EXPECT_TRUE(group.IsVisible(1));
}

TEST(VisibilityGroup, ANewCameraAnnouncesEverySphereInViewAgain) {
    RenderCamera first;
    RenderCamera second; // the same view, another camera
    VisibilityGroup group;
    Recorder recorder;
    recorder.Attach(group);
    group.SetSpheres({{{0, 0, 10}, 1}, {{0, 0, -10}, 1}});
    group.SetCamera(&first);
    group.Update(Screen);
    recorder.Take();

    group.SetCamera(&second);
    group.Update(Screen);
    // Visible before and after, yet announced, because the camera changed; sphere 1 is behind both
    // cameras and stays silent.
    EXPECT_EQ(recorder.Take(), (Events{{0, true, true}}));

    group.SetSphereCount(1);
    // At z = 20 it would be in view if the count still covered it.
    group.EditSpheres()[1].Center = {0, 0, 20}; // past the count: not tested
    group.Update(Screen);
    EXPECT_TRUE(recorder.Take().empty());
    EXPECT_FALSE(group.IsVisible(1));
}

} // namespace
} // namespace engine
