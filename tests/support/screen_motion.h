#pragma once
// Whether what the tile layers show from one frame to the next moves as their
// scroll says. Scenery comes into sight only across the screen's edge as a
// layer scrolls, or from behind a figure or a text that stood in front of it;
// a block of a layer's pixels that turns up anywhere else (a layer raised
// over another where it had stood unseen, a layer shown where its scroll had
// not yet reached) is what a player sees as scenery popping in.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace screen_motion {

// One tile layer as a frame showed it.
struct layer_view {
    bool drawn = false;
    uint32_t scroll_x = 0, scroll_y = 0;  // the video registers' words
    uint32_t priority = 0;                // the mixer's: higher in front
    // The colours its pages can show (0xRRGGBB, each pen of each colour the
    // pages' tiles name).
    std::vector<uint32_t> colours;
};

// A frame: the picture (0xRRGGBB, row by row, turned back upright where the
// screen was flipped) and the four tile layers NBG0 to NBG3.
struct frame_view {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::array<layer_view, 4> layers;
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The pixels of `after` that no tile layer's scroll explains, with the box
// around them (inclusive; empty when `count` is 0).
struct finding {
    int count = 0;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// A pixel of `after` in a colour of some drawn tile layer is explained by a
// layer of that colour, drawn in both frames, when the point of the layer's
// map it shows was off the screen in `before` (it came in across the edge),
// showed the same colour there, or was covered there: by something that is
// no tile layer's colour (a sprite, a text), or by a layer that stands in
// front of it in `after` (which has scrolled on and shows it now). Every
// other such pixel is found; a layer that now stands in front of one that
// covered it a frame ago has popped in. Frames of different sizes find
// nothing.
finding unexplained(const frame_view& before, const frame_view& after);

}  // namespace screen_motion
