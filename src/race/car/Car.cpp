#include "race/car/Car.h"

#include "engine/graphics/components/MeshRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "model/CarLevelSettings.h"
#include "model/CarSettings.h"
#include "race/audio/CarAudio.h"
#include "race/effects/BetterTrail.h"
#include "race/effects/CarToRoadEffects.h"
#include "race/effects/TireSmoke.h"
#include "render/light/SpotLightHelper.h"

// The template sets the references below. The effects, the sound and the headlights may be missing (test
// fixtures, decorative cars): the car then shows and plays nothing of theirs; the smoke lists are filled from the
// appearance record.
COMPONENT(Car, BASE(ui::MPBehaviour<>),
          FIELDS(carSettingsMin, carSettingsMax, body, controlIndicator, CenterOfMass, Visuals, AntiStutter, CarNose,
                 CarBody, CarFrontWheels, CarBackWheels, CarCollider, OPTIONAL(HitEffect), MainBodyRenderer,
                 BoostParticles, OPTIONAL(OverDriveParticles), OPTIONAL(CarView3DCameraDistModifier),
                 OPTIONAL(CarView3DHeightModifier), OPTIONAL(Control), OPTIONAL(maxControlAngle),
                 OPTIONAL(minTrackControlAngle), OPTIONAL(maxTrackControlAngle), OPTIONAL(trackAngleLimit),
                 // Effects and sound.
                 OPTIONAL(Audio), OPTIONAL(trails), OPTIONAL(SSR), OPTIONAL(LeftDriftParticles),
                 OPTIONAL(RightDriftParticles), OPTIONAL(BackDriftParticles), OPTIONAL(HeadLights)));

bool Car::DebugBars = false;
float Car::durabilityProtectTime = 2;
float Car::durabilitySpeedImpactLimit = 0.05f;
float Car::durabilityAngleImpactLimit = 20;

Car::Car() = default;
Car::~Car() = default;
