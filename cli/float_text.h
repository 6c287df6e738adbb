// Exact text of 32-bit floats, for every output of ostrane-3dz: the shortest decimal that reads
// back to the same bits, and the bits themselves for a float that no decimal stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ostrane::cli {

// The shortest decimal that reads back as exactly `value` ("0.1", "-0", "1e+10"); for a value
// that is no finite number, "nan", "inf" or "-inf", which callers that must keep the bits
// avoid.
std::string ExactText(float value);

// The float's bits as "0x" and eight lower-case hexadecimal digits: "0x7fc00000".
std::string BitsText(float value);

// The float whose bits the text gives: "0x" and exactly eight hexadecimal digits, either case.
std::optional<float> FloatFromBitsText(std::string_view text);

}  // namespace ostrane::cli
