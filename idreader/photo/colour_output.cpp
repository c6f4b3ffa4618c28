#include "colour_output.h"

#include <emmintrin.h>

#include <cstring>

#include "card_photo.h"

namespace card_photo {
namespace {

// A chroma term c x d x 128, truncated toward zero, for d = i - 128 and c = numerator / denominator.
// In 16-bit lanes it is whole x d + ((d x fraction) >> 16), plus one where d is negative: whole is
// 128 c rounded to the nearest integer, fraction the rest in units of 1/65536, rounded up.
struct ChromaTerm {
    int32_t numerator;
    int32_t denominator;

    constexpr int16_t Whole() const {
        return static_cast<int16_t>((2 * numerator * 128 + denominator) / (2 * denominator));
    }
    constexpr int16_t Fraction() const {
        const int64_t rest = (static_cast<int64_t>(numerator) * 128 - int64_t{Whole()} * denominator) * 65536;
        // Integer division truncates toward zero, which rounds a negative rest up already.
        return static_cast<int16_t>(rest < 0 ? rest / denominator : (rest + denominator - 1) / denominator);
    }
    constexpr int32_t Exact(int32_t d) const {
        return static_cast<int32_t>(static_cast<int64_t>(numerator) * d * 128 / denominator);
    }
    constexpr int32_t Lanes(int32_t d) const {
        return Whole() * d + ((d * Fraction()) >> 16) + (d < 0 ? 1 : 0);
    }
    constexpr bool LanesAreExact() const {
        for (int32_t d = -128; d < 128; ++d) {
            if (Lanes(d) != Exact(d)) return false;
        }
        return true;
    }
};

constexpr ChromaTerm kCrToRed = {1402, 1000};
constexpr ChromaTerm kCbToBlue = {1772, 1000};
constexpr ChromaTerm kCbToGreen = {34414, 100000};
constexpr ChromaTerm kCrToGreen = {71414, 100000};
static_assert(kCrToRed.LanesAreExact() && kCbToBlue.LanesAreExact() && kCbToGreen.LanesAreExact() &&
              kCrToGreen.LanesAreExact());
// Every product and sum on the way, and every channel before clamping, fits a 16-bit lane.
static_assert(kCbToBlue.Whole() * 128 < 32768 && kCbToGreen.Exact(128) + kCrToGreen.Exact(128) < 32767);

// A constant the compiler keeps in a register, so that a multiply by it stays one instruction
// rather than a chain of shifts and adds.
[[gnu::always_inline]] inline __m128i Opaque(__m128i constant) {
    __asm__("" : "+x"(constant));
    return constant;
}

// The term for eight values of d, without the one added where d is negative.
[[gnu::always_inline]] inline __m128i TermLanes(__m128i d, const ChromaTerm& term) {
    const __m128i whole = _mm_mullo_epi16(d, Opaque(_mm_set1_epi16(term.Whole())));
    return _mm_add_epi16(whole, _mm_mulhi_epi16(d, _mm_set1_epi16(term.Fraction())));
}

struct ChannelLanes {
    __m128i r;
    __m128i g;
    __m128i b;
};

// Eight pixels in 16-bit lanes, before clamping.
[[gnu::always_inline]] inline ChannelLanes ConvertLanes(__m128i y, __m128i cb, __m128i cr) {
    const __m128i centre = _mm_set1_epi16(128);
    const __m128i d_cb = _mm_sub_epi16(cb, centre);
    const __m128i d_cr = _mm_sub_epi16(cr, centre);
    // -1 where d is negative: subtracted, it adds the one.
    const __m128i negative_cb = _mm_srai_epi16(d_cb, 15);
    const __m128i negative_cr = _mm_srai_epi16(d_cr, 15);
    const __m128i red = _mm_sub_epi16(TermLanes(d_cr, kCrToRed), negative_cr);
    const __m128i blue = _mm_sub_epi16(TermLanes(d_cb, kCbToBlue), negative_cb);
    // (128 Y - t) >> 7 is Y + (-t >> 7).
    const __m128i minus_green =
        _mm_sub_epi16(_mm_add_epi16(negative_cb, negative_cr),
                      _mm_add_epi16(TermLanes(d_cb, kCbToGreen), TermLanes(d_cr, kCrToGreen)));
    return {_mm_add_epi16(y, _mm_srai_epi16(red, 7)), _mm_add_epi16(y, _mm_srai_epi16(minus_green, 7)),
            _mm_add_epi16(y, _mm_srai_epi16(blue, 7))};
}

__m128i Load16(const uint8_t* bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)); }

// Sixteen pixels, each channel clamped into a byte by the saturating pack.
// Sixteen pixels, each channel clamped into a byte by the saturating pack; or, for the last group
// of a row, whose pixels from the eighth on are not shown, the first eight twice.
template <bool kFirstEightOnly>
[[gnu::always_inline]] inline ChannelLanes ConvertSixteen(const uint8_t* y, const uint8_t* cb,
                                                          const uint8_t* cr) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i y_bytes = Load16(y);
    const __m128i cb_bytes = Load16(cb);
    const __m128i cr_bytes = Load16(cr);
    const ChannelLanes low = ConvertLanes(_mm_unpacklo_epi8(y_bytes, zero), _mm_unpacklo_epi8(cb_bytes, zero),
                                          _mm_unpacklo_epi8(cr_bytes, zero));
    ChannelLanes high = low;
    if constexpr (!kFirstEightOnly) {
        high = ConvertLanes(_mm_unpackhi_epi8(y_bytes, zero), _mm_unpackhi_epi8(cb_bytes, zero),
                            _mm_unpackhi_epi8(cr_bytes, zero));
    }
    return {_mm_packus_epi16(low.r, high.r), _mm_packus_epi16(low.g, high.g),
            _mm_packus_epi16(low.b, high.b)};
}

__m128i MaskBytes(const uint8_t* mask) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask)); }

__m128i Select(__m128i where, __m128i chosen, __m128i otherwise) {
    return _mm_or_si128(_mm_and_si128(where, chosen), _mm_andnot_si128(where, otherwise));
}

// Four pixels as B, G, R, 0 in 32-bit lanes: each 64-bit lane's two pixels as six bytes at its bottom.
[[gnu::always_inline]] inline __m128i PixelPairs(__m128i pixels) {
    const __m128i first = _mm_and_si128(pixels, _mm_set1_epi64x(0xFFFFFF));
    const __m128i second = _mm_and_si128(_mm_srli_epi64(pixels, 8), _mm_set1_epi64x(0xFFFFFF000000));
    return _mm_or_si128(first, second);
}

// The same four pixels as twelve bytes at the bottom of the register.
[[gnu::always_inline]] inline __m128i PixelRun(__m128i pixels) {
    const __m128i pairs = PixelPairs(pixels);
    return _mm_or_si128(_mm_move_epi64(pairs), _mm_slli_si128(_mm_srli_si128(pairs, 8), 6));
}

constexpr int kRowGroups = kPlaneColumns / 16;
constexpr int kFullGroups = kPictureColumns / 16;  // the groups whose 48 bytes all lie in the row
static_assert(kPlaneColumns % 16 == 0 && kPictureColumns - 16 * kFullGroups == 6);

// Sixteen pixels at out as B, G, R: 48 bytes, or for the last group of a row pixels 96 to 101 (18
// bytes), whose stores reach the row's padding and no further.
[[gnu::always_inline]] inline void StoreSixteen(const ChannelLanes& pixels, bool last, uint8_t* out) {
    const __m128i blue_green_low = _mm_unpacklo_epi8(pixels.b, pixels.g);
    const __m128i blue_green_high = _mm_unpackhi_epi8(pixels.b, pixels.g);
    const __m128i red_low = _mm_unpacklo_epi8(pixels.r, _mm_setzero_si128());
    const __m128i red_high = _mm_unpackhi_epi8(pixels.r, _mm_setzero_si128());
    const __m128i quads[4] = {
        _mm_unpacklo_epi16(blue_green_low, red_low), _mm_unpackhi_epi16(blue_green_low, red_low),
        _mm_unpacklo_epi16(blue_green_high, red_high), _mm_unpackhi_epi16(blue_green_high, red_high)};
    if (last) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), PixelRun(quads[0]));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 12), PixelPairs(quads[1]));
        return;
    }
    for (int k = 0; k < 4; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12 * k), PixelRun(quads[k]));
}

// The mask bytes of one picture row, as the smoothing asks them: per column, whether the column or
// a neighbour on either side is inside the shape (entry 1), and whether the column is background
// (entry 0). The row is cleared first, so the columns beyond the picture are neither.
// A row's mask entries as bytes, sixteen to a group.
struct MaskBytesRow {
    __m128i groups[kRowGroups];
};

struct MaskRow {
    alignas(16) std::array<uint8_t, kPlaneColumns> touches_shape;
    alignas(16) std::array<uint8_t, kPlaneColumns> background;
};

void DescribeMaskRow(const MaskBytesRow& mask, MaskRow& row) {
    // One column either side of the plane's, so that the neighbours load as plain bytes.
    alignas(16) std::array<uint8_t, kPlaneColumns + 32> inside{};
    const __m128i all_ones = _mm_cmpeq_epi8(_mm_setzero_si128(), _mm_setzero_si128());
    for (int g = 0; g < kRowGroups; ++g) {
        const __m128i background = _mm_cmpeq_epi8(mask.groups[g], _mm_setzero_si128());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&inside[16 + 16 * g]),
                         _mm_xor_si128(background, all_ones));
        _mm_store_si128(reinterpret_cast<__m128i*>(&row.background[16 * g]), background);
    }
    for (int g = 0; g < kRowGroups; ++g) {
        const uint8_t* at = &inside[16 + 16 * g];
        _mm_store_si128(reinterpret_cast<__m128i*>(&row.touches_shape[16 * g]),
                        _mm_or_si128(_mm_or_si128(Load16(at - 1), Load16(at)), Load16(at + 1)));
    }
}

uint8_t* BmpRow(uint8_t* out, int r) { return out + kBmpHeaderSize + (kPictureRows - 1 - r) * kBmpRowSize; }

// The mean of the 3 x 3 pixels around column x of row r, channel by channel, written in place.
void SmoothPixel(uint8_t* out, int r, int x) {
    const uint8_t* rows[3] = {BmpRow(out, r - 1), BmpRow(out, r), BmpRow(out, r + 1)};
    uint8_t* pixel = BmpRow(out, r) + 3 * x;
    for (int channel = 0; channel < 3; ++channel) {
        int32_t sum = 0;
        for (const uint8_t* row : rows) {
            const uint8_t* at = row + 3 * (x - 1) + channel;
            sum += at[0] + at[3] + at[6];
        }
        pixel[channel] = static_cast<uint8_t>(sum / 9);
    }
}

// Row r (1 to 124) of the smoothing: its background pixels from column 1 to 100 that touch the shape
// in the rows above, below or their own.
void SmoothRow(uint8_t* out, int r, const MaskRow& above, const MaskRow& row, const MaskRow& below) {
    for (int g = 0; g < kRowGroups; ++g) {
        const auto load = [&](const std::array<uint8_t, kPlaneColumns>& bytes) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(&bytes[16 * g]));
        };
        const __m128i touches = _mm_or_si128(_mm_or_si128(load(above.touches_shape), load(row.touches_shape)),
                                             load(below.touches_shape));
        uint32_t candidates =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(touches, load(row.background))));
        while (candidates != 0) {
            const int x = 16 * g + __builtin_ctz(candidates);
            candidates &= candidates - 1;
            if (x >= 1 && x <= kPictureColumns - 2) SmoothPixel(out, r, x);
        }
    }
}

// The pixels outside a shape take its background colour; the row's mask entries come back as bytes.
struct RowShape {
    const uint8_t* mask;
    const std::array<uint8_t, 3>& background;  // R, G, B
    MaskBytesRow& mask_bytes;
};

template <bool kShaped>
void WriteRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, const RowShape* shape, uint8_t* row) {
    for (int g = 0; g < kRowGroups; ++g) {
        const bool last = g == kFullGroups;
        ChannelLanes pixels = last ? ConvertSixteen<true>(y + 16 * g, cb + 16 * g, cr + 16 * g)
                                   : ConvertSixteen<false>(y + 16 * g, cb + 16 * g, cr + 16 * g);
        if constexpr (kShaped) {
            const __m128i mask = MaskBytes(shape->mask + 16 * g);
            shape->mask_bytes.groups[g] = mask;
            const __m128i outside = _mm_cmpeq_epi8(mask, _mm_setzero_si128());
            const auto colour = [&](int channel) {
                return _mm_set1_epi8(static_cast<char>(shape->background[channel]));
            };
            pixels = {Select(outside, colour(0), pixels.r), Select(outside, colour(1), pixels.g),
                      Select(outside, colour(2), pixels.b)};
        }
        StoreSixteen(pixels, last, row + 48 * g);
    }
    row[3 * kPictureColumns] = 0;
    row[3 * kPictureColumns + 1] = 0;
}

}  // namespace

const std::array<uint8_t, kBmpHeaderSize> kBmpHeaderTemplate = {
    'B',  'M',               // signature
    0xCE, 0x97, 0x00, 0x00,  // file size 38862
    0x00, 0x00, 0x00, 0x00,  // reserved
    0x36, 0x00, 0x00, 0x00,  // pixel data at 54
    0x28, 0x00, 0x00, 0x00,  // information header of 40 bytes
    0x66, 0x00, 0x00, 0x00,  // width 102
    0x7E, 0x00, 0x00, 0x00,  // height 126, rows bottom-up
    0x01, 0x00,              // planes
    0x18, 0x00,              // 24 bits per pixel
    0x00, 0x00, 0x00, 0x00,  // uncompressed
    0x00, 0x00, 0x00, 0x00,  // image size
    0x00, 0x00, 0x00, 0x00,  // horizontal resolution
    0x00, 0x00, 0x00, 0x00,  // vertical resolution
    0x00, 0x00, 0x00, 0x00,  // colours used
    0x00, 0x00, 0x00, 0x00,  // important colours
};

static_assert(kBmpHeaderSize + kPictureRows * kBmpRowSize == kCardPhotoBmpSize);

void WriteBgrRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint8_t* row) {
    WriteRow<false>(y, cb, cr, nullptr, row);
}

void WritePhoto(const PhotoWorkState& state, uint8_t* out) {
    std::memcpy(out, kBmpHeaderTemplate.data(), kBmpHeaderSize);
    const auto& [y, cb, cr] = state.component_planes;
    if (state.whole_picture) {
        for (int r = 0; r < kPictureRows; ++r)
            WriteBgrRow(y[r].data(), cb[r].data(), cr[r].data(), BmpRow(out, r));
        return;
    }
    // Each row is smoothed once the row below it is written: the rows above it are final by then, as
    // the means before it in its own row are.
    MaskBytesRow mask_bytes;
    std::array<MaskRow, 3> rows;
    for (int r = 0; r < kPictureRows; ++r) {
        const RowShape shape = {state.shape_mask[r].data(), state.background_colour, mask_bytes};
        WriteRow<true>(y[r].data(), cb[r].data(), cr[r].data(), &shape, BmpRow(out, r));
        DescribeMaskRow(mask_bytes, rows[r % 3]);
        if (r >= 2) SmoothRow(out, r - 1, rows[(r - 2) % 3], rows[(r - 1) % 3], rows[r % 3]);
    }
}

}  // namespace card_photo
