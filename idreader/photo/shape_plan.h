#pragma once

#include "photo_state.h"

namespace card_photo {

// What the coefficient and synthesis stages take from the shape alone: the shape pyramid, what each
// band place can carry and the runs of every synthesis pass. The whole picture's are the same for
// every record, so they are made once per process and copied.
void PlanShape(PhotoWorkState& state);

}  // namespace card_photo
