// The change rules of the value dialogs' boxes: the texts passed over while a number is being
// typed keep the result; a number is taken; anything else keeps the result and is reported as
// not taken.
#pragma once

#include <QString>
#include <cstdint>

#include "model/numbers.h"

namespace ostrane {

enum class PassOver { Empty, EmptyOrDash };

inline bool PassedOver(const QString& text, PassOver rule) {
    return text.isEmpty() || (rule == PassOver::EmptyOrDash && text == QLatin1String("-"));
}

// A coordinate: the nearest 32-bit float.
inline bool TakeCoordinate(const QString& text, float& result) {
    if (PassedOver(text, PassOver::EmptyOrDash)) return true;
    auto value = ParseFloat(text.toStdString());
    if (value) result = *value;
    return value.has_value();
}

// A map value or a corner: a signed 16-bit number, fractions rounded halves to even.
inline bool TakeWhole(const QString& text, int16_t& result, PassOver rule) {
    if (PassedOver(text, rule)) return true;
    auto value = ParseInt16(text.toStdString());
    if (value) result = *value;
    return value.has_value();
}

}  // namespace ostrane
