#pragma once

// The control characters the console treats by name, as UTF-16 code units.
namespace control {
inline constexpr char16_t kBackspace = 8;
inline constexpr char16_t kTab = 9;
inline constexpr char16_t kLineFeed = 10;
inline constexpr char16_t kCarriageReturn = 13;
inline constexpr char16_t kEscape = 27;
inline constexpr char16_t kDelete = 127;
} // namespace control
