// Design sizes are given in twips: 1/1440 inch, 15 twips to a pixel at 96 dots per inch.
#pragma once

namespace ostrane {

constexpr int kTwipsPerPixel = 15;

// Pixels of a length in twips, to the nearest pixel.
constexpr int Px(int twips) {
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

}  // namespace ostrane
