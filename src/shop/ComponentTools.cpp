#include "shop/ComponentTools.h"

#include "engine/base/Date.h"
#include "engine/reflect/Records.h"
#include "engine/reflect/Reflect.h"

COMPONENT(ComponentTools,
          FIELDS(OPTIONAL(TestTime), OPTIONAL(NormalTime), OPTIONAL(SpecialDealInput), OPTIONAL(SpecialDealOutput)));

void ComponentTools::Refresh() {
    const std::optional<engine::Date> date = engine::Date::FromBinary(TestTime);
    NormalTime = date ? date->ToText() : std::string();
    SpecialDealOutput = engine::ToJson(SpecialDealInput);
}
