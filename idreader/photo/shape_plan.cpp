#include "shape_plan.h"

#include <algorithm>

#include "coefficient_decoder.h"
#include "inverse_wavelet.h"
#include "shape_decoder.h"
#include "shape_pyramid.h"

namespace card_photo {
namespace {

struct ShapePlan {
    ShapePlane pyramid;
    Plane<uint8_t> place_kinds;
    SynthesisRuns synthesis_runs;
};

// The scratch plane may be the mask itself: it is written only once the pyramid is built.
void MakePlan(const ShapePlane& mask, ShapePlane& pyramid, Plane<uint8_t>& place_kinds,
              SynthesisRuns& synthesis_runs, ShapePlane& scratch) {
    BuildShapePyramid(mask, pyramid, kShapeLevels);
    ClassifyPlaces(pyramid, place_kinds);
    PlanSynthesis(pyramid, scratch, synthesis_runs);
}

// Static, as all of the decoder's storage: made on first use, never allocated.
const ShapePlan& WholePicturePlan() {
    static ShapePlan plan;
    static ShapePlane scratch;
    static const bool made = [] {
        FillWholePicture(scratch);
        MakePlan(scratch, plan.pyramid, plan.place_kinds, plan.synthesis_runs, scratch);
        return true;
    }();
    static_cast<void>(made);
    return plan;
}

}  // namespace

void PlanShape(PhotoWorkState& state) {
    if (!state.whole_picture) {
        MakePlan(state.shape_mask, state.shape_pyramid, state.place_kinds, state.synthesis_runs,
                 state.transform_shape);
        return;
    }
    const ShapePlan& plan = WholePicturePlan();
    state.shape_pyramid = plan.pyramid;
    state.place_kinds = plan.place_kinds;
    for (int level = 0; level < kSynthesisLevels; ++level) {
        for (int pass = 0; pass < 2; ++pass) {
            const PassRuns& from = plan.synthesis_runs[level][pass];
            PassRuns& to = state.synthesis_runs[level][pass];
            to.count = from.count;
            std::copy_n(from.runs.begin(), from.count, to.runs.begin());
        }
    }
}

}  // namespace card_photo
