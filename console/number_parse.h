#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace meldrok {

// A typed whole number: optional sign, then decimal digits or "$" and
// hexadecimal digits, within the signed 32-bit range. The program keeps the
// low 16 bits as a signed value. Empty when the token is no such number.
std::optional<std::int16_t> parseInteger(std::string_view token);

// A typed real: optional sign, digits with an optional point (not both sides
// empty), optional exponent of -63..63, magnitude at most 1.7e38.
std::optional<double> parseReal(std::string_view token);

}  // namespace meldrok
