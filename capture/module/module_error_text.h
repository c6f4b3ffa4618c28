// The module results' texts, as GBK bytes in both languages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrane::module {

inline constexpr std::uint16_t kLanguageChinesePrc = 0x0804;
// Holds the longest text with its terminating zero.
inline constexpr std::size_t kModuleTextBufferSize = 80;

// The text of a code in Chinese for kLanguageChinesePrc, in English for every other language.
const char* ModuleTextFor(std::uint16_t languageId, int code);

}  // namespace kestrane::module
