/*
 * Registers one instance at creation and, when that instance is activated, makes its material's
 * shader the renderer's default for the interface. Without a material or a current renderer the
 * default stays as it is.
 */
#include "ui/widgets/UIShadersOverride.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/components/RenderWorld.h"
#include "engine/reflect/Reflect.h"

COMPONENT(UIShadersOverride, FIELDS(OverridingUIShader));

engine::Ref<UIShadersOverride> UIShadersOverride::Instance;

void UIShadersOverride::OnCreate() {
    if (Instance && Instance.Get() != this) {
        engine::World::Current().Destroy(GetObject());
        return;
    }
    Instance = engine::Ref<UIShadersOverride>(this);
    engine::World::Current().KeepAcrossScenes(GetObject());
}

void UIShadersOverride::OnActivate() {
    // An instance that is not the registered one must not change the shared default.
    if (Instance.Get() != this) return;
    engine::Material* material = OverridingUIShader.Get();
    if (!material) return;
    // The press flicker is switched per graphic on copies; the shared material never flickers.
    material->DisableKeyword("FLICKER");
    if (engine::RenderWorld* renderer = engine::RenderWorld::Current())
        renderer->GetGraphics().SetDefaultUiShader(material->GetShader());
}
