#pragma once
// --set's edit of a file's text, made and applied, inside a RapidCheck
// property: a value it cannot set fails the property.

#include <rapidcheck.h>

#include <optional>
#include <string>

#include "SettingEdit.h"

struct AppliedEdit {
    SettingEdit edit;
    std::string after;
};

inline AppliedEdit appliedEdit(const std::string& before, const SettingValue& value) {
    std::string why;
    const std::optional<SettingEdit> edit = withSettingValue(before, value, why);
    RC_ASSERT(edit.has_value());
    AppliedEdit applied{.edit = *edit, .after = before};
    applyEdit(applied.after, *edit);
    RC_LOG() << "before:\n" << before << "after:\n" << applied.after;
    return applied;
}
