#pragma once

#include "photo_encoder.h"

namespace photo_test {

// A face-like picture: a lit background, hair, a shaded face with eyes and mouth, a collar.
photo_kit::SyntheticPhoto FacePhoto();

// The same picture inside a head-and-shoulders outline on a plain background.
photo_kit::SyntheticPhoto FaceInOutline();

// Mean and largest absolute difference between the decoded BMP and the source, over the pixels
// inside the photo's shape.
struct PictureError {
    double mean = 0;
    int largest = 0;
};
PictureError CompareWithSource(const photo_kit::SyntheticPhoto& photo, const uint8_t* bmp);

}  // namespace photo_test
