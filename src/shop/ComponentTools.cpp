#include "shop/ComponentTools.h"

#include "engine/base/Date.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/reflect/Value.h"

COMPONENT(ComponentTools,
          FIELDS(OPTIONAL(TestTime), OPTIONAL(NormalTime), OPTIONAL(SpecialDealInput), OPTIONAL(SpecialDealOutput)));

namespace {

/// A deal's fields as the deal list reads them. A deal holds its alternative as a deal of its own, which the plain
/// record writer would fill in with defaults without end: a deal without one writes none.
engine::Value DealValue(const SpecialDealData& deal) {
    engine::Value object = engine::Value::MakeObject();
    for (const engine::FieldInfo* field : engine::TypeInfo::Of<SpecialDealData>().AllFields()) {
        if (field->Name == "Alternative") {
            if (deal.Alternative) object.Members().emplace_back(field->Name, DealValue(*deal.Alternative));
            continue;
        }
        object.Members().emplace_back(field->Name, field->Write(&deal));
    }
    return object;
}

} // namespace

void ComponentTools::Refresh() {
    const std::optional<engine::Date> date = engine::Date::FromBinary(TestTime);
    NormalTime = date ? date->ToText() : std::string();
    SpecialDealOutput = engine::Json::Write(DealValue(SpecialDealInput));
}
