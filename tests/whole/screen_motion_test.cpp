// The check that scenery moves as the tile layers' scroll says, on small
// frames: a field layer of stripes behind a foreground layer of posts, and a
// figure in a colour of no layer.
#include "tests/support/screen_motion.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using screen_motion::frame_view;

constexpr int kWidth = 40, kHeight = 16;
constexpr uint32_t kStripeA = 0x404040, kStripeB = 0x808080;  // the field, NBG0
constexpr uint32_t kPost = 0xC04000;                          // the foreground, NBG3
constexpr uint32_t kFigure = 0x00F800;                        // a sprite

// The field scrolled to `field_x`, the foreground's posts (every 32 map
// pixels, 4 wide, from map x 20) scrolled to `posts_x`, in front of it when
// `posts_shown` and hidden behind it otherwise.
frame_view scene(uint32_t field_x, uint32_t posts_x, bool posts_shown = true) {
    frame_view v;
    v.width = kWidth;
    v.height = kHeight;
    v.pixels.resize(kWidth * kHeight);
    v.layers[0] = {true, field_x, 0, 3, {kStripeA, kStripeB}};
    v.layers[3] = {true, posts_x, 0, uint32_t(posts_shown ? 8 : 1), {kPost}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t mx = (posts_x + uint32_t(x)) & 0x3FF;
            const bool post = posts_shown && mx >= 20 && (mx - 20) % 32 < 4;
            v.pixels[size_t(y * kWidth + x)] =
                post ? kPost : ((field_x + uint32_t(x)) / 2 % 2 ? kStripeB : kStripeA);
        }
    return v;
}

void paint(frame_view& v, int x0, int x1, uint32_t colour) {
    for (int y = 0; y < kHeight; ++y)
        for (int x = x0; x <= x1; ++x) v.pixels[size_t(y * kWidth + x)] = colour;
}

TEST(ScreenMotion, ScenerySlidingInAcrossTheEdgeOrFromBehindAFigureIsExplained) {
    // Both layers scroll one pixel right: the post at map x 20-23 enters at
    // the right edge, one column a frame.
    EXPECT_EQ(screen_motion::unexplained(scene(0, 0), scene(1, 1)).count, 0);
    // The posts scroll back alone, and the field shows where they stood.
    EXPECT_EQ(screen_motion::unexplained(scene(0, 5), scene(0, 4)).count, 0);
    // The scroll word wraps: 0x3FF to 0 is one step on.
    EXPECT_EQ(screen_motion::unexplained(scene(0, 0x3FF), scene(0, 0)).count, 0);
    // A figure that stood in front of the post walks away from it.
    frame_view before = scene(0, 0), after = scene(0, 0);
    paint(before, 18, 25, kFigure);
    paint(after, 30, 37, kFigure);
    EXPECT_EQ(screen_motion::unexplained(before, after).count, 0);
}

TEST(ScreenMotion, ScenerySeenWhereTheScrollDidNotBringItIsFound) {
    // The foreground raised over the field where it had stood unseen: its
    // scroll has not moved, but the post shows where the field did.
    auto f = screen_motion::unexplained(scene(0, 0, false), scene(0, 0, true));
    EXPECT_EQ(f.count, 4 * kHeight);
    EXPECT_EQ(f.x0, 20);
    EXPECT_EQ(f.x1, 23);
    EXPECT_EQ(f.y0, 0);
    EXPECT_EQ(f.y1, kHeight - 1);

    // The post's scroll moved one pixel but the post jumped ten.
    frame_view before = scene(0, 0);
    frame_view after = scene(0, 1);
    const frame_view field = scene(0, 1, false);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 19; x <= 22; ++x) after.pixels[size_t(y * kWidth + x)] = field.at(x, y);
    paint(after, 9, 12, kPost);
    f = screen_motion::unexplained(before, after);
    EXPECT_EQ(f.count, 4 * kHeight);
    EXPECT_EQ(f.x0, 9);
    EXPECT_EQ(f.x1, 12);

    // A layer drawn now and not before explains none of its pixels.
    before = scene(0, 0);
    before.layers[3].drawn = false;
    EXPECT_EQ(screen_motion::unexplained(before, scene(0, 0)).count, 4 * kHeight);
}

}  // namespace
