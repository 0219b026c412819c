#pragma once

#include <string_view>

#include "svg/shapes.h"

namespace qd {

// A length in user units, or 0 when it is unreadable. `reference` is what 100% stands for. Absolute units count in
// 96ths of an inch, although the host's own user unit is the twip.
float ConvertLength(std::u16string_view text, float reference, const Box& viewport);

// What a percentage of the named property refers to: the viewport's width, its height or its normalised diagonal.
float PercentReference(std::u16string_view name, const Box& viewport);

}  // namespace qd
