#include "tests/support/screen_motion.h"

#include <algorithm>

namespace screen_motion {

namespace {

// The picture's colours have 5 bits a channel (the palette's), in the top
// bits of each byte: a 15-bit index.
uint32_t index_of(uint32_t colour) {
    return (colour >> 9 & 0x7C00) | (colour >> 6 & 0x3E0) | (colour >> 3 & 0x1F);
}

// For each colour, the drawn layers whose pages can show it, a bit a layer.
std::vector<uint8_t> layers_by_colour(const frame_view& v) {
    std::vector<uint8_t> masks(1u << 15, 0);
    for (size_t k = 0; k < 4; ++k)
        if (v.layers[k].drawn)
            for (uint32_t c : v.layers[k].colours) masks[index_of(c)] |= uint8_t(1u << k);
    return masks;
}

// A scroll's change as a signed step: x scroll words wrap at 1,024, y scroll
// words at 512, so a change of more than half the way round is a step back.
int step(uint32_t from, uint32_t to, uint32_t size) {
    const uint32_t d = (to - from) & (size - 1);
    return d >= size / 2 ? int(d) - int(size) : int(d);
}

}  // namespace

finding unexplained(const frame_view& before, const frame_view& after) {
    finding f;
    if (before.width != after.width || before.height != after.height) return f;
    const std::vector<uint8_t> then = layers_by_colour(before), now = layers_by_colour(after);
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            const uint32_t c = after.at(x, y);
            const uint8_t layers = now[index_of(c)];
            bool explained = false;
            for (size_t k = 0; k < 4 && !explained; ++k) {
                if (!(layers >> k & 1) || !before.layers[k].drawn) continue;
                // Screen x shows map x scroll + x: the point now at x stood
                // at x + (scroll now - scroll then) a frame ago.
                const int bx = x + step(before.layers[k].scroll_x, after.layers[k].scroll_x, 1024);
                const int by = y + step(before.layers[k].scroll_y, after.layers[k].scroll_y, 512);
                if (bx < 0 || by < 0 || bx >= before.width || by >= before.height) {
                    explained = true;
                    continue;
                }
                const uint32_t was = before.at(bx, by);
                // A layer in front of this one now, showing `was` then.
                uint8_t in_front = 0;
                for (size_t j = 0; j < 4; ++j)
                    if (after.layers[j].priority > after.layers[k].priority) in_front |= uint8_t(1u << j);
                explained = was == c || !then[index_of(was)] || (then[index_of(was)] & in_front);
            }
            if (!layers || explained) continue;
            if (f.count++ == 0) {
                f.x0 = f.x1 = x;
                f.y0 = f.y1 = y;
            }
            f.x0 = std::min(f.x0, x);
            f.x1 = std::max(f.x1, x);
            f.y0 = std::min(f.y0, y);
            f.y1 = std::max(f.y1, y);
        }
    return f;
}

}  // namespace screen_motion
