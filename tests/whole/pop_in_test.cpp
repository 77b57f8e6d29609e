// The pop-in check on small frames: a field layer of stripes (NBG0) and a
// foreground layer of posts (NBG3), each drawn from a map of its own, and
// a figure (a cover) over them.
#include "tests/support/pop_in.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace {

constexpr int kWidth = 40, kHeight = 16;
constexpr int kField = 0, kPosts = 3;
constexpr uint8_t kFieldKey = 3 << 3 | 5, kPostsKey = 8 << 3 | 2, kBehindKey = 1 << 3 | 2;

// What a layer's map holds at a map point: the field's stripes two pixels
// wide (palette 1, pens 1 and 2), the foreground's posts four wide every 32
// map pixels from map x 20 (palette 3), see-through between them.
using map_fn = std::function<uint16_t(uint32_t mx, uint32_t my)>;
uint16_t stripes(uint32_t mx, uint32_t) { return (mx / 2) % 2 ? 0x12 : 0x11; }
uint16_t posts(uint32_t mx, uint32_t) { return mx >= 20 && (mx - 20) % 32 < 4 ? 0x31 : 0; }

// A layer as the frame's registers place it (`rows`) and as it was drawn:
// `drawn_x` the scroll the picture was drawn with, or the registers' own.
struct layer_setup {
    uint32_t scroll_x = 0, scroll_y = 0;
    uint8_t key = 0;
    map_fn map;
    int drawn_x = -1;
    uint32_t entry_base = 0;   // its map entries: base + tile number
    uint32_t move = 1u << 20;  // a column's map step (zoom)
};

struct scene {
    pop_in::frame f;
    std::array<std::vector<uint16_t>, pop_in::kLayers> storage;

    void set(int k, const layer_setup& s) {
        pop_in::layer_frame& l = f.layers[size_t(k)];
        l.drawn = true;
        l.key = s.key;
        storage[size_t(k)].assign(kWidth * kHeight, 0);
        l.rows.resize(kHeight);
        const uint32_t drawn_x = s.drawn_x < 0 ? s.scroll_x : uint32_t(s.drawn_x);
        for (int y = 0; y < kHeight; ++y) {
            const uint32_t my = (uint32_t(y) + s.scroll_y) & 0x1FF;
            l.rows[size_t(y)] = {my, s.scroll_x << 20, s.move};
            const pop_in::row_walk drawn_row{my, drawn_x << 20, s.move};
            for (int x = 0; x < kWidth; ++x)
                storage[size_t(k)][size_t(y * kWidth + x)] = s.map(drawn_row.map_x(x), my);
        }
        for (uint32_t t = 0; t < pop_in::kMapTiles; ++t) l.entries[t] = s.entry_base + t;
        l.values = storage[size_t(k)].data();
        l.pitch = kWidth;
    }
    // A figure over columns x0 to x1 of every row.
    void figure(int x0, int x1) {
        f.cover.assign(kWidth * kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = x0; x <= x1; ++x) f.cover[size_t(y * kWidth + x)] = 9 << 3 | 7;
    }
};

std::unique_ptr<scene> make(uint32_t field_x, uint32_t posts_x, uint8_t posts_key = kPostsKey) {
    auto s = std::make_unique<scene>();
    s->f.width = kWidth;
    s->f.height = kHeight;
    s->set(kField, {field_x, 0, kFieldKey, stripes});
    s->set(kPosts, {posts_x, 0, posts_key, posts, -1, 0x10000});
    return s;
}

// The finding of `after` compared with `before`.
pop_in::finding compare(const scene& before, const scene& after) {
    auto c = std::make_unique<pop_in::checker>();
    c->next(before.f);
    return c->next(after.f);
}

TEST(PopIn, ScrollingWrappingAndUncoveringAreExplained) {
    const struct {
        const char* what;
        uint32_t field_before, posts_before, field_after, posts_after;
        bool posts_judged;  // false: every post shown came in
    } cases[] = {
        {"both layers scroll one pixel on: the post at map x 20 comes in at the edge", 0, 0, 1, 1, true},
        {"the posts scroll back alone: the field shows where they stood", 0, 5, 0, 4, true},
        {"the scroll word wraps: 0x3FF to 0 is one step on", 0x3FE, 0x3FF, 0, 0, true},
        {"the posts jump a screen on: all of them come in", 0, 0, 0, 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto f = compare(*make(c.field_before, c.posts_before), *make(c.field_after, c.posts_after));
        EXPECT_EQ(f.count, 0);
        EXPECT_FALSE(f.held);
        EXPECT_GT(f.compared[kField], 0);
        EXPECT_GT(f.shown[kPosts], 0);
        EXPECT_EQ(f.compared[kPosts] > 0, c.posts_judged);
        EXPECT_EQ(f.shown[kField] + f.shown[kPosts], kWidth * kHeight)
            << "no cover: a layer shows everywhere";
    }
    // Nothing moves: every pixel a layer shows on top is judged.
    const auto still = compare(*make(0, 0), *make(0, 0));
    EXPECT_EQ(still.compared[kPosts], 4 * kHeight);  // the post at map x 20 to 23
    EXPECT_EQ(still.compared[kField] + still.compared[kPosts], kWidth * kHeight);
    EXPECT_EQ(still.shown, still.compared);

    // A figure that stood in front of a post walks away from it.
    auto before = make(0, 0), after = make(0, 0);
    before->figure(18, 25);
    after->figure(30, 37);
    EXPECT_EQ(compare(*before, *after).count, 0);
}

TEST(PopIn, ZoomAndLineScrollAreReadAsTheLayerHasThem) {
    // The field at half size (two map pixels a column) zooming to 1:1, and a
    // row scrolled on its own: each pixel is judged at the map point its row
    // reads.
    auto before = make(0, 0), after = make(0, 0);
    before->set(kField, {0, 0, kFieldKey, stripes, -1, 0, 1u << 21});
    after->set(kField, {4, 0, kFieldKey, stripes, -1, 0, 3u << 19});
    after->f.layers[kField].rows[5].position += 7u << 20;
    std::vector<uint16_t>& v = after->storage[kField];
    for (int x = 0; x < kWidth; ++x)
        v[size_t(5 * kWidth + x)] = stripes(after->f.layers[kField].rows[5].map_x(x), 5);
    const auto f = compare(*before, *after);
    EXPECT_EQ(f.count, 0);
    EXPECT_GT(f.compared[kField], 0);
}

TEST(PopIn, ACutIsANewScreenThatStaysAndARewriteThatGoesIsFound) {
    // Every map entry of the field rewritten: a new screen of other stripes,
    // scrolled on by `field_x` (the posts by as much).
    auto other = [](uint32_t field_x) {
        auto s = make(field_x, field_x);
        s->set(kField, {field_x, 0, kFieldKey,
                        [](uint32_t mx, uint32_t) { return uint16_t(mx % 3 ? 0x21 : 0x23); }, -1, 0x500});
        return s;
    };
    auto blank = make(0, 0);
    for (auto& l : blank->f.layers) l.drawn = false;
    const auto old = make(0, 0), old_on = make(1, 1), fresh = other(0), fresh_on = other(1),
               third = make(0, 0);
    third->set(kField, {0, 0, kFieldKey, [](uint32_t mx, uint32_t) { return uint16_t(mx % 5 ? 0x41 : 0x43); },
                        -1, 0x900});
    enum told { none, cut, rewrite };
    const struct {
        const char* what;
        const scene* third;  // nullptr: the stretch ends after the new screen
        told verdict;
        bool third_held;  // the third frame is held in its turn
    } cases[] = {
        {"the new screen stays, scrolled on", fresh_on.get(), cut, false},
        {"the new screen stays, drawn again just as it was", fresh.get(), cut, false},
        {"the old screen comes back", old.get(), rewrite, false},
        {"the old screen comes back, scrolled on", old_on.get(), rewrite, false},
        {"another new screen follows", third.get(), cut, true},
        {"a blank frame follows", blank.get(), cut, false},
        {"the stretch ends", nullptr, cut, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto k = std::make_unique<pop_in::checker>();
        k->next(old->f);
        const auto held = k->next(fresh->f);
        EXPECT_TRUE(held.held);
        EXPECT_EQ(held.count, 0) << "its rewrites wait for the next frame";
        const pop_in::verdict v = c.third ? k->next(c.third->f).earlier : k->settle();
        EXPECT_TRUE(v.told);
        EXPECT_EQ(v.cut, c.verdict == cut);
        if (c.verdict == cut) {
            EXPECT_GT(v.cut_pixels, kWidth * kHeight / 2);
            EXPECT_EQ(v.found.count, 0);
        } else {
            EXPECT_EQ(v.cut_pixels, 0);
            EXPECT_GT(v.found.rewritten, kWidth * kHeight / 2);
            EXPECT_EQ(v.found.count, v.found.rewritten);
            EXPECT_EQ(v.found.layers, 1u << kField);
        }
        EXPECT_EQ(k->settle().told, c.third_held) << "the verdict is told once";
    }
    // The frame that puts the old screen back finds its own rewrites too,
    // though they are more than half of what it compares.
    auto k = std::make_unique<pop_in::checker>();
    k->next(old->f);
    k->next(fresh->f);
    const auto back = k->next(old->f);
    EXPECT_FALSE(back.held);
    EXPECT_GT(back.rewritten, kWidth * kHeight / 2);
    EXPECT_EQ(back.layers, 1u << kField);

    // A blank frame between two scenes: the second is compared with nothing.
    k = std::make_unique<pop_in::checker>();
    k->next(old->f);
    k->next(blank->f);
    const auto after_blank = k->next(fresh->f);
    EXPECT_EQ(after_blank.count, 0);
    EXPECT_FALSE(after_blank.held);
    EXPECT_EQ(after_blank.compared[kField], 0);
    EXPECT_EQ(after_blank.shown[kField] + after_blank.shown[kPosts], kWidth * kHeight) << "all of it came in";
}

TEST(PopIn, ALayerRaisedJoltedOffItsScrollOrShownWithTheLastScrollIsFound) {
    // The foreground raised over the field where its posts stood unseen.
    auto f = compare(*make(0, 0, kBehindKey), *make(0, 0));
    EXPECT_EQ(f.count, 4 * kHeight);
    EXPECT_EQ(f.raised, 4 * kHeight);
    EXPECT_EQ(f.layers, 1u << kPosts);
    EXPECT_EQ(f.x0, 20);
    EXPECT_EQ(f.x1, 23);
    EXPECT_EQ(f.y0, 0);
    EXPECT_EQ(f.y1, kHeight - 1);

    // The same after a frame that drew just what the one before drew.
    auto c = std::make_unique<pop_in::checker>();
    const auto behind = make(0, 0, kBehindKey);
    c->next(behind->f);
    EXPECT_EQ(c->next(behind->f).compared[kField], kWidth * kHeight);
    EXPECT_EQ(c->next(make(0, 0)->f).raised, 4 * kHeight);

    // The field drawn 5 pixels off its scroll for a frame, and back.
    auto jolted = make(0, 0);
    jolted->set(kField, {0, 0, kFieldKey, stripes, 5});
    f = compare(*make(0, 0), *jolted);
    EXPECT_GT(f.off_scroll, kWidth * kHeight / 4);
    EXPECT_EQ(f.layers, 1u << kField);
    EXPECT_GT(compare(*jolted, *make(0, 0)).off_scroll, kWidth * kHeight / 4);

    // The field's scroll stepped on by one but the picture kept the last.
    auto stale = make(1, 1);
    stale->set(kField, {1, 0, kFieldKey, stripes, 0});
    f = compare(*make(0, 1), *stale);
    EXPECT_GT(f.off_scroll, 0);
    EXPECT_EQ(f.rewritten, 0);

    // One post's tile rewritten in view (not a cut): a post where there was
    // none, at map x 8 to 11.
    auto rewritten = make(0, 0);
    rewritten->set(
        kPosts, {0, 0, kPostsKey,
                 [](uint32_t mx, uint32_t my) { return mx >= 8 && mx < 12 ? uint16_t(0x31) : posts(mx, my); },
                 -1, 0x10000});
    rewritten->f.layers[kPosts].entries[0] ^= 1;  // map tile row 0, column 0
    f = compare(*make(0, 0), *rewritten);
    EXPECT_EQ(f.count, 4 * kHeight);
    EXPECT_EQ(f.rewritten, 4 * kHeight);
}

TEST(PopIn, ALayerRaisedOverACopyOfItselfChangesNothingAPlayerSees) {
    // The posts' layer behind a second layer of the same posts, raised.
    auto before = make(0, 0, kBehindKey), after = make(0, 0);
    before->set(1, {0, 0, kFieldKey + 8, posts, -1, 0x10000});
    after->set(1, {0, 0, kFieldKey + 8, posts, -1, 0x10000});
    EXPECT_EQ(compare(*before, *after).count, 0);
}

}  // namespace
