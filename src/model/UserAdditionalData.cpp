#include "model/UserAdditionalData.h"

#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"

RECORD(UserAdditionalData, FIELDS(skin, smoke, emoji, parts));

std::string UserAdditionalData::ToJsonText() const {
    return engine::ToJson(*this);
}

std::shared_ptr<UserAdditionalData> UserAdditionalData::FromJsonText(std::string_view text) {
    if (text.empty()) return nullptr;
    auto appearance = std::make_shared<UserAdditionalData>();
    engine::FromJson(text, *appearance);
    return appearance;
}
