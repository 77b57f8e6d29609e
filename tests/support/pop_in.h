#pragma once
// The pop-in check: whether what each tile layer shows from one frame to the
// next moves as its own registers say. This is the one place its rule is
// written; the probe, the runs and the guide point here.
//
// Each frame gives, for each tile layer NBG0 to NBG3, what the renderer drew
// (its own pixel values, palette number << 4 | pen, 0 see-through), the point
// of the layer's 1,024 x 512 map that each pixel shows by the layer's
// registers (scroll, line scroll, zoom, flip: worked out as the renderer
// does, from the registers the game wrote), the layer's map entries and its
// place in the mixer; and, for each pixel, the mixer's key of whatever else
// stands over the tile layers there (a sprite, the text, the bitmap). From
// these the check knows which source a player sees at each pixel. A layer
// that is not mixed shows nowhere and counts as not drawn.
//
// A pixel is judged where a tile layer is the source on top (what a player
// sees of that layer), and against the same layer a frame before, at the
// same map point:
// - the point was not on the screen a frame before, or the layer was not
//   drawn: it came in across the edge, or the layer came on. Explained.
// - the layer's value there changed while its map entry did not: the layer
//   is drawn off the place its registers give it (a jolt off its scroll, a
//   layer shown with another frame's scroll). Found, as `off_scroll`.
// - the value changed with the map entry: the game rewrote the map in view.
//   Found, as `rewritten`, unless the frame is held (below).
// - the value is the same and this layer, or something that is no tile
//   layer (a sprite, the text, the bitmap), was on top there: it moved with
//   its scroll or was uncovered. Explained.
// - the value is the same and another tile layer was on top there: when
//   that layer still stands in front of this one, it scrolled away or was
//   cleared (explained), unless its own map point at the pixel showed a
//   value a frame before and its map entry there is the same: it is drawn
//   see-through off its map (found in its own frame, as that layer's
//   `off_scroll`, so that a vanish in a stretch's last frame is found too);
//   when it is off, it was switched off (uncovered, explained);
//   when it now stands behind, this layer was raised over it where it had
//   stood unseen. Found, as `raised`, where the pixel shows a value other
//   than the one that layer showed there (a layer raised over a copy of
//   itself changes nothing a player sees).
//
// Half or more of the pixels the tile layers show on top that are compared
// rewritten: a whole new screen, or a fault that rewrites the map for one
// frame. The frame's rewrites are held (in neither `count` nor the frame's
// kinds) until the next frame tells which it was, and that frame's finding
// gives the verdict in `earlier`:
// - the next frame compared with the frame before the held one, at its map
//   points, shows less than half of what it compares rewritten: the old
//   screen came back, and the held frame was a one-frame rewrite. Its
//   rewrites are found, in its own frame, and the next frame's rewrites
//   (the old screen put back) are found in that frame, whatever their share.
// - otherwise (the new screen stays, the next frame draws just what the
//   held one drew, or nothing of the old screen is in view) the held frame
//   was a cut: its rewrites are counted in `cut_pixels`, none is found.
// A frame held when the stretch ends is told by `settle` (a cut: no frame
// after it brought the old screen back). A blank or black frame between two
// scenes (the display off, or no tile layer drawn) needs no rule: nothing of
// the frame before is on the screen, so everything after it comes in.
//
// Over each stretch of frames the probe checks, it adds up, layer by layer,
// the pixels shown on top in the frames compared with the one before and
// those of them judged (`shown`, `compared`), and counts the cuts. Pixels
// come in only across the edges, and whole where a layer comes on, after a
// cut or a blank frame, or when it jumps a screen or more, so a stretch
// judges nearly all that its layers show (the runs: 99 % and more). It fails
// (`whole_run::scenery_pop_ins`) when a layer showed pixels on top and less
// than half of them were judged (a check that lost its map points would
// judge nothing and find nothing); and a run held to a table names its cuts
// and the layers whose pixels it judges (`whole_run::scenery`, beside its
// table) and fails on any other count or layer, so that a layer no run
// showed before, or one that stops showing, is seen.
//
// A layer's pixels outside its clip window are drawn see-through, so a
// window opened over scenery in view would be found as off the scroll (no
// run does so). A frame that draws just what the frame before drew, where
// it drew it, is judged whole without looking at the map points: it can
// hold none of the above (its sprites may move; the kept frame stays).
#include <array>
#include <cstdint>
#include <vector>

namespace pop_in {

constexpr int kLayers = 4;
constexpr int kMapWidth = 1024, kMapHeight = 512;
constexpr int kMapTiles = 64 * 32;  // a map entry for each 16 x 16 tile

// Where a row of the picture reads a layer's map: map row `map_y`, and map
// x from a 12.20 position (map x is bits 29-20) moving by `move` a column,
// wrapping in 32 bits: 1 << 20 a column at 1:1, its negation when mirrored.
struct row_walk {
    uint32_t map_y = 0;
    uint32_t position = 0, move = 1u << 20;
    uint32_t map_x(int x) const { return ((position + uint32_t(x) * move) >> 20) & 0x3FF; }
};

// One tile layer as a frame drew it.
struct layer_frame {
    bool drawn = false;  // drawn and mixed
    uint8_t key = 0;     // the mixer's key, higher in front
    // What the renderer drew, `pitch` values a row.
    const uint16_t* values = nullptr;
    int pitch = 0;
    std::vector<row_walk> rows;                 // by the registers, a row each
    std::array<uint32_t, kMapTiles> entries{};  // by map tile row * 64 + column
    uint16_t at(int x, int y) const { return values[std::size_t(y) * std::size_t(pitch) + std::size_t(x)]; }
};

struct frame {
    int width = 0, height = 0;
    std::array<layer_frame, kLayers> layers;
    // The key of the source other than the tile layers that shows at each
    // pixel (the highest opaque of the sprites, the text and the bitmap), row
    // by row; 0 where none does. Empty: none anywhere.
    std::vector<uint8_t> cover;
};

// Pixels found, with the box around them in picture coordinates (inclusive;
// empty when `count` is 0).
struct pixels {
    int count = 0;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    int off_scroll = 0, raised = 0, rewritten = 0;
    unsigned layers = 0;  // bit k: layer k has found pixels
    enum kind : uint8_t { OFF_SCROLL, RAISED, REWRITTEN };
    void add(int x, int y, int layer, kind what);
};

// What the next frame told of a frame held as a cut or a one-frame rewrite.
struct verdict {
    bool told = false;   // the frame before this one was held
    bool cut = false;    // it was a cut: `cut_pixels` rewritten, none found
    int cut_pixels = 0;  // rewritten pixels of the cut, explained
    pixels found;        // a one-frame rewrite: its rewrites, found
};

// What the check made of a frame: the pixels found in it, and the pixels of
// each layer shown on top and judged.
struct finding : pixels {
    // Pixels of each layer shown on top in a frame compared with the frame
    // before (judged or come in).
    std::array<int, kLayers> shown{};
    // Pixels of each layer judged: shown on top now, and a frame before at
    // their map point.
    std::array<int, kLayers> compared{};
    bool held = false;  // this frame's rewrites wait for the next frame
    verdict earlier;    // the frame before, when it was held
};

// Which source is on top at a pixel: a tile layer (0 to 3), a cover (a
// sprite, the text, the bitmap) or nothing of either.
constexpr uint8_t kCover = 4, kNothing = 5;

// Keeps the frame before as each layer's map points (what was drawn there,
// which source was on top at the pixel and the value of the tile layer that
// showed there), so that each frame is compared with it; and, while a frame
// is held, the frame before that one as well.
class checker {
public:
    checker();
    // Compares `f` with the frame given before (nothing is found for the
    // first frame, or after `forget`) and keeps it for the next.
    finding next(const frame& f);
    // The frame held when no frame follows it (the stretch ended): a cut.
    // Told nothing when no frame is held.
    verdict settle();
    // The next frame is compared with nothing (a held frame is dropped:
    // `settle` it first).
    void forget() {
        have_before_ = false;
        holding_ = false;
    }

private:
    // A frame as kept by layer and map point: `stamp` is `before` where the
    // frame showed it; what was drawn there; the value of the tile layer on
    // top at its pixel, and which source that was.
    struct kept {
        std::array<std::vector<uint8_t>, kLayers> stamp, top_at;
        std::array<std::vector<uint16_t>, kLayers> value, shown_at;
        std::array<std::array<uint32_t, kMapTiles>, kLayers> entries{};
        std::array<bool, kLayers> drawn{};
        std::array<uint8_t, kLayers> keys{};
        uint8_t before = 0;
    };
    kept now_, held_;  // the frame before; the one before the held frame
    bool holding_ = false;
    std::vector<std::array<int, 3>> held_rewrites_;  // the held frame's: x, y, layer
    // The pixels of `f` (its sources on top in `tops_` and `shown_`) that
    // `k` compares, and of those the rewritten.
    void count_against(const frame& f, const kept& k, int& compared, int& rewritten) const;
    void keep(const frame& f);
    // The frame before as drawn, to tell a frame that draws the same.
    std::array<std::vector<row_walk>, kLayers> rows_;
    std::array<std::vector<uint16_t>, kLayers> drawn_values_;
    int width_ = 0, height_ = 0;
    bool unchanged(const frame& f) const;
    std::vector<uint8_t> tops_;
    std::vector<uint16_t> shown_;
    bool have_before_ = false;
};

}  // namespace pop_in
