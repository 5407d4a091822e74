#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A second reader of a spin edit's text, written from the grammar alone and
// independent of the toolkit's: leading U+0020 spaces; then an optional "+" or
// "-" and ASCII decimal digits within the 32-bit signed range; or a "$", "x",
// "X", "0x" or "0X" prefix and ASCII hexadecimal digits whose value needs at
// most 32 bits (leading zeros are free), taken as a two's-complement pattern.
// Nothing else reads.
std::optional<std::int32_t> referenceSpinRead(std::u16string_view text);
