#include "race/car/Car.h"

#include "engine/graphics/components/MeshRenderer.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "model/CarLevelSettings.h"
#include "model/CarSettings.h"

// The template sets the references below. It also sets `Audio`, `HeadLights`, `trails`, `SSR` and the three
// smoke arrays, which join this list with the effect and sound classes they hold.
COMPONENT(Car, BASE(ui::MPBehaviour<>),
          FIELDS(carSettingsMin, carSettingsMax, body, controlIndicator, CenterOfMass, Visuals, AntiStutter, CarNose,
                 CarBody, CarFrontWheels, CarBackWheels, CarCollider, OPTIONAL(HitEffect), MainBodyRenderer,
                 BoostParticles, OPTIONAL(OverDriveParticles), OPTIONAL(CarView3DCameraDistModifier),
                 OPTIONAL(CarView3DHeightModifier), OPTIONAL(Control), OPTIONAL(maxControlAngle),
                 OPTIONAL(minTrackControlAngle), OPTIONAL(maxTrackControlAngle), OPTIONAL(trackAngleLimit)));

bool Car::DebugBars = false;
float Car::durabilityProtectTime = 2;
float Car::durabilitySpeedImpactLimit = 0.05f;
float Car::durabilityAngleImpactLimit = 20;

Car::Car() = default;
Car::~Car() = default;
