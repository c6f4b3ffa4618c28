#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "wrapping_math.h"

namespace card_photo {

// The synthesis arithmetic on one sample or on the samples of an SSE2 register, lane by lane: 32-bit
// samples wrap as on x86; 16-bit ones are used only where bounds show that no sum leaves 16 bits,
// so that both give the same values.
using ShortLanes = int16_t __attribute__((vector_size(16)));
using IntLanes = int32_t __attribute__((vector_size(16)));
using UnsignedLanes = uint32_t __attribute__((vector_size(16)));

template <typename R>
struct SampleOf {
    using Type = R;
};
template <>
struct SampleOf<ShortLanes> {
    using Type = int16_t;
};
template <>
struct SampleOf<IntLanes> {
    using Type = int32_t;
};

// What holds kWidth lanes of T at a time: the sample itself for a single line, else a register.
template <typename T, int kWidth>
using LaneRegister =
    std::conditional_t<kWidth == 1, T, std::conditional_t<sizeof(T) == 2, ShortLanes, IntLanes>>;

template <typename R>
R LoadLanes(const typename SampleOf<R>::Type* from) {
    R lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}
template <typename R>
void StoreLanes(typename SampleOf<R>::Type* to, R lanes) {
    std::memcpy(to, &lanes, sizeof lanes);
}

template <typename R>
R LanesOf(int32_t value) {
    return static_cast<R>(R{} + static_cast<typename SampleOf<R>::Type>(value));
}

template <typename R>
R LaneAdd(R a, R b) {
    if constexpr (std::is_same_v<R, int32_t>) {
        return WrapAdd(a, b);
    } else if constexpr (std::is_same_v<R, IntLanes>) {
        return reinterpret_cast<IntLanes>(reinterpret_cast<UnsignedLanes>(a) +
                                          reinterpret_cast<UnsignedLanes>(b));
    } else {
        return static_cast<R>(a + b);
    }
}
template <typename R>
R LaneSub(R a, R b) {
    if constexpr (std::is_same_v<R, int32_t>) {
        return WrapSub(a, b);
    } else if constexpr (std::is_same_v<R, IntLanes>) {
        return reinterpret_cast<IntLanes>(reinterpret_cast<UnsignedLanes>(a) -
                                          reinterpret_cast<UnsignedLanes>(b));
    } else {
        return static_cast<R>(a - b);
    }
}
template <int kBits, typename R>
R ShiftedRight(R a) {
    return static_cast<R>(a >> kBits);
}

// (product + 512) >> 10 for product >= 0 and (product - 512) >> 10 below, as if in 64 bits: the
// whole multiples of 1024 are shifted out first, so that the bias cannot overflow.
template <typename R>
R RoundedOver1024(R product) {
    const R bias = 512 - ((product >> 31) & 1024);
    return (product >> 10) + (((product & 1023) + bias) >> 10);
}

// x times kFactor / 1024, rounded half away from zero for x >= 0 and by subtracting 512 then
// flooring below. In 16 bits, x * factor / 1024 is x plus x * (64 * factor - 65536) / 65536, whose
// high half a 16-bit multiply gives; the low half's top bit and the sign of x round it as in 32 bits.
template <int32_t kFactor, typename R>
R ScaledLanes(R x) {
    constexpr int32_t kShortFactor = 64 * kFactor - 65536;
    if constexpr (kFactor == 1) {
        return x;
    } else if constexpr (std::is_same_v<R, int32_t>) {
        return RoundedOver1024(WrapMul(x, kFactor));
    } else if constexpr (std::is_same_v<R, IntLanes>) {
        return RoundedOver1024(
            reinterpret_cast<IntLanes>(reinterpret_cast<UnsignedLanes>(x) * static_cast<uint32_t>(kFactor)));
    } else if constexpr (std::is_same_v<R, int16_t>) {
        const auto constant = static_cast<int16_t>(kShortFactor);
        const auto high = static_cast<int16_t>((x * constant) >> 16);
        const auto low = static_cast<uint16_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) *
                                               static_cast<uint16_t>(constant));
        return static_cast<int16_t>(x + high + (low >> 15) + (x >> 15));
    } else {
        const __m128i v = reinterpret_cast<__m128i>(x);
        const __m128i constant = _mm_set1_epi16(static_cast<int16_t>(kShortFactor));
        const __m128i high = _mm_mulhi_epi16(v, constant);
        const __m128i low_top = _mm_srli_epi16(_mm_mullo_epi16(v, constant), 15);
        return reinterpret_cast<ShortLanes>(
            _mm_add_epi16(_mm_add_epi16(v, high), _mm_add_epi16(low_top, _mm_srai_epi16(v, 15))));
    }
}

}  // namespace card_photo
