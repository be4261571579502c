/*
 * Looks up the settings record in a fixed order: the override set through `Use`, then the asset of
 * the current world, then a record with default fields.
 */
#include "meta/VerificationSettings.h"

#include "core/SettingsAsset.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Reflect.h"

RECORD(VerificationSettings, FIELDS(SMSHost, SMSAccessKeyId, SMSAccessKeySecret, SMSTemplateCode, SMSSignName,
                                    IDCheckHost, APICode, GuestPassword));

namespace {

// The lambda runs during static initialisation, which registers the type without an explicit call.
const bool registered = [] {
    core::RegisterSettingsAsset<VerificationSettings>();
    return true;
}();

// Local static, so it is built on first use, whatever the initialisation order.
std::shared_ptr<const VerificationSettings>& Override() {
    static std::shared_ptr<const VerificationSettings> settings;
    return settings;
}

} // namespace

const VerificationSettings& VerificationSettings::Instance() {
    if (Override()) return *Override();
    static const VerificationSettings empty;
    engine::Assets* assets = engine::Assets::OfCurrentWorld();
    if (!assets) return empty;
    std::shared_ptr<VerificationSettings> shipped = assets->Load<VerificationSettings>(ResourceName);
    return shipped ? *shipped : empty;
}

void VerificationSettings::Use(std::shared_ptr<const VerificationSettings> settings) {
    Override() = std::move(settings);
}
