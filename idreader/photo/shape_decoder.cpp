/*
 * Reads the background colour and the shape from the start of the shape segment and turns the
 * shape into a mask of 0 and 1 over the whole plane. DecodeShape leads: a number read after the
 * colour picks either the mask of the whole picture or a chain code, which is decoded, measured,
 * filled by row parity and outlined in a scratch raster, then copied to its place in the mask. The
 * steps share PhotoWorkState, and the numbers must be read in stream order, since each read
 * advances the decoder. A returned message means refusal, nullopt success.
 */
#include "shape_decoder.h"

#include <algorithm>

namespace card_photo {
namespace {

int32_t ReadNumber(PhotoWorkState& state, int bits) {
    return DecodeBits(state.decoder, state.bit_model, state.shape_segment, bits);
}

// One correction is enough: a direction of 0 to 7 plus a turn of -4 to 3 lies between -4 and 10.
// So 1 - 4 = -3 becomes 5, and 7 + 3 = 10 becomes 2.
int32_t Wrap(int32_t direction) {
    if (direction < 0) return direction + 8;
    if (direction > 7) return direction - 8;
    return direction;
}

bool InsidePicture(int32_t x, int32_t y) {
    return x >= 0 && x < kPictureColumns && y >= 0 && y < kPictureRows;
}

// Walks the chain's points, recording the bounding box; false when a point leaves the picture.
bool MeasureChain(ChainCode& chain) {
    int32_t x = chain.x0;
    int32_t y = chain.y0;
    // The 12-bit start can be as large as 4095, so it is checked before any step.
    if (!InsidePicture(x, y)) return false;
    chain.min_x = chain.max_x = x;
    chain.min_y = chain.max_y = y;
    for (int32_t i = 0; i < chain.length; ++i) {
        x += kChainStepX[chain.directions[i]];
        y += kChainStepY[chain.directions[i]];
        if (!InsidePicture(x, y)) return false;
        chain.min_x = std::min(chain.min_x, x);
        chain.max_x = std::max(chain.max_x, x);
        chain.min_y = std::min(chain.min_y, y);
        chain.max_y = std::max(chain.max_y, y);
    }
    return true;
}

void InvertRow(FillRaster& raster, int32_t row, int32_t last_column) {
    for (int32_t c = 0; c <= last_column; ++c) {
        raster[row][c] = static_cast<uint8_t>(~raster[row][c]);
    }
}

// Each vertical step toggles its row left of the chain; where the vertical direction reverses, the
// row it leaves is toggled too, so that rows crossed an odd number of times end up inside.
void FillRowParity(const ChainCode& chain, FillRaster& raster) {
    int32_t x = chain.x0 - chain.min_x;
    int32_t y = chain.y0 - chain.min_y;
    // Starting as if arriving upwards makes a first downward step count as a reversal, which
    // toggles its starting row too. On a 3 by 3 square walked right, down, left, up, the way down
    // toggles columns 0 to 2 of each row and the way up column 0, leaving columns 1 and 2;
    // DrawOutline then sets column 0.
    int32_t previous_dy = -1;
    for (int32_t i = 0; i < chain.length; ++i) {
        const int32_t dy = kChainStepY[chain.directions[i]];
        const int32_t xn = x + kChainStepX[chain.directions[i]];
        const int32_t yn = y + dy;
        if (previous_dy == -dy) {
            InvertRow(raster, y, x);
            InvertRow(raster, yn, xn);
        } else if (previous_dy == dy) {
            InvertRow(raster, yn, xn);
        }
        // Horizontal steps keep the last vertical direction, so a reversal across a flat stretch
        // is still seen.
        if (dy != 0) previous_dy = dy;
        x = xn;
        y = yn;
    }
}

void DrawOutline(const ChainCode& chain, FillRaster& raster) {
    int32_t x = chain.x0 - chain.min_x;
    int32_t y = chain.y0 - chain.min_y;
    raster[y][x] = 0xFF;
    for (int32_t i = 0; i < chain.length; ++i) {
        x += kChainStepX[chain.directions[i]];
        y += kChainStepY[chain.directions[i]];
        raster[y][x] = 0xFF;
    }
}

}  // namespace

void FillWholePicture(ShapePlane& mask) {
    for (int r = 0; r < kPlaneRows; ++r) {
        const int inside = r < kPictureRows ? kPictureColumns : 0;
        std::fill_n(mask[r].begin(), inside, uint8_t{1});
        std::fill_n(mask[r].begin() + inside, kPlaneColumns - inside, uint8_t{0});
    }
}

std::optional<PhotoMessage> DecodeShape(PhotoWorkState& state) {
    InitSymbolModel(state.bit_model, 2);
    if (ReadNumber(state, 1) != 0) return PhotoMessage::kUnexpectedResult0;
    for (uint8_t& channel : state.background_colour) {
        channel = static_cast<uint8_t>(ReadNumber(state, 8));
    }
    state.whole_picture = ReadNumber(state, 8) != 1;
    if (state.whole_picture) {
        FillWholePicture(state.shape_mask);
        return std::nullopt;
    }
    if (auto rejection = DecodeChainCode(state)) return rejection;
    if (ReadNumber(state, 1) != 0) return PhotoMessage::kUnexpectedResult2;
    return FillChainShape(state);
}

std::optional<PhotoMessage> DecodeChainCode(PhotoWorkState& state) {
    ChainCode& chain = state.chain;
    chain = ChainCode{};
    chain.capacity = kChainCapacity;
    chain.length = ReadNumber(state, 16);
    chain.x0 = ReadNumber(state, 12);
    chain.y0 = ReadNumber(state, 12);
    if (chain.length > chain.capacity) return PhotoMessage::kShortRecord;
    InitSymbolModel(state.direction_model, 8);
    // The first symbol is the direction itself; the later ones are turns from the direction
    // before.
    chain.directions[0] = DecodeSymbol(state.decoder, state.direction_model, state.shape_segment);
    for (int32_t i = 1; i < chain.length; ++i) {
        const int symbol = DecodeSymbol(state.decoder, state.direction_model, state.shape_segment);
        chain.directions[i] = Wrap(chain.directions[i - 1] + kChainDirectionOrder[symbol] - 4);
    }
    return std::nullopt;
}

std::optional<PhotoMessage> FillChainShape(PhotoWorkState& state) {
    ChainCode& chain = state.chain;
    if (!MeasureChain(chain)) return PhotoMessage::kMissingMarker;
    const int32_t width = chain.max_x - chain.min_x + 1;
    const int32_t height = chain.max_y - chain.min_y + 1;

    // InvertRow toggles what is there, so anything left from an earlier shape would flip the
    // parity.
    for (auto& row : state.fill_raster) row.fill(0);
    FillRowParity(chain, state.fill_raster);
    DrawOutline(chain, state.fill_raster);

    // Row by row, each written once; the raster's bytes are 0 or 0xFF.
    // Built in a local row: the raster and the mask share the work state, and the copy loop is only
    // vectorised when it can tell they do not overlap.
    std::array<uint8_t, kPlaneColumns> line;
    for (int32_t r = 0; r < kPlaneRows; ++r) {
        line.fill(0);
        if (r >= chain.min_y && r < chain.min_y + height) {
            // With min_y = 10, mask row 12 comes from raster row 2.
            const uint8_t* filled = state.fill_raster[r - chain.min_y].data();
            for (int32_t c = 0; c < width; ++c) line[chain.min_x + c] = filled[c] & 1;
        }
        state.shape_mask[r] = line;
    }
    return std::nullopt;
}

}  // namespace card_photo
