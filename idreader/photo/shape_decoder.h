#pragma once

#include <array>
#include <optional>

#include "photo_messages.h"
#include "photo_state.h"

namespace card_photo {

// Column and row steps of the eight chain directions: 0 right, 2 down, 4 left, 6 up, odd ones diagonal.
inline constexpr std::array<int32_t, 8> kChainStepX = {1, 1, 0, -1, -1, -1, 0, 1};
inline constexpr std::array<int32_t, 8> kChainStepY = {0, 1, 1, 1, 0, -1, -1, -1};

// A decoded symbol s turns the direction by kChainDirectionOrder[s] - 4: 0, -1, +1, -2, +2, -3, +3, -4.
inline constexpr std::array<int32_t, 8> kChainDirectionOrder = {4, 3, 5, 2, 6, 1, 7, 0};

// The mask of a shape that is the whole picture.
void FillWholePicture(ShapePlane& mask);

// Decodes the start of the shape segment (the decoder already started on it) into the background
// colour and the shape mask.
std::optional<PhotoMessage> DecodeShape(PhotoWorkState& state);

// The chain of directions; a length beyond the chain's capacity is refused before any direction.
std::optional<PhotoMessage> DecodeChainCode(PhotoWorkState& state);

// Fills the decoded chain's outline into the shape mask; a chain that leaves the picture is refused
// before anything is written.
std::optional<PhotoMessage> FillChainShape(PhotoWorkState& state);

}  // namespace card_photo
