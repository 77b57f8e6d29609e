#pragma once
// The figures of a run of the synthetic set as a player sees them: which
// figure shows in front where two overlap (lower_in_front), and whether
// every figure shows, once, on the floor, and every blow lands where the
// figures meet (figures_hold). These are the rules the whole runs hold
// their figures to; the code guide and docs/synthetic-set.md point here.
//
// Each figure's outline is worked out from what the run watched of its
// object (screen place, facing, the frame it shows, its height) and from
// the set's own frame definitions and pictures; the pictures the run wrote
// then say, pixel by pixel, what shows. Figures are told apart by their
// pens: at a pixel where two outlines are solid and the two figures' pens
// there have different colours, the picture's colour says whose pixel
// shows, so that two figures of one colour group (two skeletons) are told
// apart wherever their pens differ. lower_in_front reads every picture
// the run wrote; figures_hold those of the stretches it judges, which the
// run pictures every frame.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/picture_text.h"
#include "tests/support/synthetic_rom.h"
#include "tests/support/whole_run.h"

namespace figure_depth {

// The rows of a figure's picture as a frame definition places it: the pens
// (0 see-through) of a box whose bottom-left pixel lies `left` and `bottom`
// pixels from the object's screen place, unmirrored.
struct outline {
    int left = 0, bottom = 0, width = 0, height = 0;
    int offset_x = 0, anchor_x = 0;  // the part's x offset and horizontal anchor code
    int offset_y = 0, anchor_y = 0;  // the part's y offset and vertical anchor code
    bool flipped = false;            // the part's own mirror bit
    uint16_t colour = 0;             // the part's colour word: its colour group
    std::vector<uint8_t> px;         // pens, row by row from the top
    uint8_t at(int x, int y) const { return px[size_t(y * width + x)]; }
    // Rows between the lowest solid row and the ground point (0: the feet
    // stand on it; positive: above it); -1 when no pixel is solid.
    int lift() const;
};

// The figure of a one-part frame definition whose part is a picture of the
// set (1:1, 4 bits a pixel) anchored at its bottom centre, from the 16
// bytes of the part; nothing when the part is not such a picture.
bool decode_part(const synthetic::rom_builder& rom, const uint16_t (&words)[8], outline& out);
// The same for the frame definition at program address `frame`.
bool decode_frame(const synthetic::rom_builder& rom, uint32_t frame, outline& out);

// The set's figure colour groups: the players' and every enemy group; not
// the hit spark's burst (an effect that flies over what it strikes).
bool figure_group(uint16_t colour);

// Adds to `o` what the check reads of each object (its flags, screen place,
// height, frame and the first part it copied, for copy-mode animations).
void watch(whole_run::options& o, const std::vector<uint32_t>& objects);
// The player records and the 128-byte objects: where the figures of play
// and of the demo live.
std::vector<uint32_t> figure_objects();

struct fault {
    uint64_t frame;
    uint32_t front, behind;  // the objects: the one shown in front, the lower one hidden
    int front_feet, behind_feet;
    int hidden;  // pixels of the lower figure covered by the higher one
};
struct result {
    // Solid pixels of the figures on the ground that no other figure's
    // outline covers, over all pictures, and how many show their figure's
    // own colour: most, when the outlines are where the picture has them.
    int solid = 0, own = 0;
    int overlaps = 0;  // pairs of figures with solid pixels of differing colours in common, over all pictures
    int alike = 0;     // those of them of one colour group
    int pixels = 0;    // pixels of those where either figure's colour shows
    // The picture whose figures show the smallest share of their own
    // colours (of those with 200 such pixels or more), and its counts.
    uint64_t worst_frame = 0;
    int worst_solid = 0, worst_own = 0;
    std::vector<fault> faults;
    std::string describe() const;
};

// Every picture of `out` from `from` to `to` (each shows the objects as
// the run watched them two frames before): wherever two figures on the
// ground (height 0) overlap and the feet of one stand lower on the screen,
// the lower one must be in front. Pairs whose feet stand on the same row
// are not judged. A fault is a pair where 3 or more pixels of the lower
// figure show the higher figure's colour (where the two pens' colours
// differ) instead of its own. The stage palette of `rom` gives each pen its
// colour.
result check(const whole_run::outcome& out, const synthetic::rom_builder& rom,
             const std::vector<uint32_t>& objects, uint64_t from = 0, uint64_t to = UINT64_MAX);

// The depth check over every picture of a run as one verdict: empty when
//  - at least `own_percent` per cent of the solid pixels of the figures on
//    the ground that no other figure (nor a burst) covers show their own
//    colour (their outlines lie where the pictures have them), over all
//    pictures, and three quarters of that in each picture with 200 such
//    pixels or more (a pillar of a raised foreground covers what it hides),
//  - with `must_meet`, some figures met: at least one pair overlapped with
//    pixels where their colours differ (and, with `must_meet_alike`, one
//    such pair of one colour group: two skeletons),
//  - no lower figure stood behind a higher one (as `check` says);
// otherwise what failed, with the check's account.
std::string lower_in_front(const whole_run::outcome& out, int own_percent, bool must_meet,
                           bool must_meet_alike = false);

// How much of the figure of `object` shows in the picture of `frame`: its
// solid pixels on the picture and how many of them show its own colour
// (both 0 when it shows no figure on the ground, or there is no picture).
struct seen {
    int solid = 0, own = 0;
};
seen showing(const whole_run::outcome& out, const synthetic::rom_builder& rom, uint32_t object,
             uint64_t frame);

// The colour group of the hit spark's burst.
constexpr uint16_t kBurstGroup = 0x0120;

// The burst's warm white in a picture (0xRRGGBB): red and green equal and
// bright, blue a little lower. No figure or scenery of the set shows it.
inline bool burst_white(uint32_t rgb) {
    const uint32_t r = rgb >> 16, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    return r == g && b < r && r >= 0xC0;
}
// The pixels of the burst's white in the box from (x0, y0) to (x1, y1),
// both ends excluded, clipped to the picture.
int burst_pixels(const picture_text::picture& p, int x0, int y0, int x1, int y1);

// A burst over the figure struck, as a person sees it, in the pictures of
// `out` from `from` to `to`: in each picture that shows the burst (30 of
// its white pixels or more), at least a third of them lie on the figure of
// `struck` (24 by 40 pixels standing on its screen place, as the run
// watched it two frames before the picture), and at least 6 of the 8
// columns round the figure's middle show the burst in the rows of its
// body: the burst lies over the figure, not beside it (one that sits
// beside it, touching its edge, covers 2 or 3 of the columns). How many
// pictures showed the burst, and a line for each that failed.
struct burst_seen {
    int pictures = 0;
    std::string faults;
};
burst_seen burst_over(const whole_run::outcome& out, uint32_t struck, uint64_t from, uint64_t to);

// The floor of the set's stages in screen rows, with the playfield camera
// at its top: from its top edge down to the picture's bottom (excluded).
constexpr int kFloorTop = 72, kFloorBottom = 224;

// An enemy walking in on the floor, from the frame after `from` to `to`
// (excluded): it comes into sight (its screen place within 12 pixels of
// the screen's 320 columns) across the screen's left edge (x 12 at most),
// and from then on its feet stand on the floor (rows kFloorTop to
// kFloorBottom). Empty when it does; otherwise what went wrong, and where.
std::string walks_in_on_the_floor(const whole_run::outcome& out, uint32_t enemy, uint64_t from, uint64_t to);

// What the figure check asks of a run's figures (see figures_hold).
struct figure_rules {
    // The stretches of frames judged (both ends included): those of play
    // and of the demo, not a title drawn over figures still listed, each
    // pictured every frame.
    std::vector<std::pair<uint64_t, uint64_t>> judged = {{0, UINT64_MAX}};
    bool judges(uint64_t frame) const {
        for (const auto& [from, to] : judged)
            if (frame >= from && frame <= to) return true;
        return false;
    }
    // A figure is seen when at least `shown_percent` per cent of its solid
    // pixels in the picture, where no other object's outline lies, show its
    // own colours; a figure with fewer than `least_pixels` such pixels is
    // not judged, and that many of its colours beside it are forgiven.
    int shown_percent = 80, least_pixels = 24;
    // Boxes of the text layer printed over the figures in some frames (a
    // prompt that blinks over the demo): from frame `from` to `to`, a
    // figure's pixels in the box from (x0, y0) to (x1, y1) (ends excluded)
    // are covered. Each names its text.
    struct text_box {
        uint64_t from, to;
        int x0, y0, x1, y1;
        const char* text;
    };
    std::vector<text_box> text_over;
    // The box of `length` characters of text row `row` from `column` (8 by
    // 8 pixels a character), from frame `from` to `to`.
    static text_box text_line(uint64_t from, uint64_t to, int row, int column, int length, const char* text) {
        return {from, to, column * 8, row * 8, (column + length) * 8, (row + 1) * 8, text};
    }
    bool text_covers(uint64_t frame, int x, int y) const {
        for (const text_box& t : text_over)
            if (frame >= t.from && frame <= t.to && x >= t.x0 && x < t.x1 && y >= t.y0 && y < t.y1)
                return true;
        return false;
    }
    // The floor, in screen rows with the playfield camera at its top: from
    // its top edge down to the picture's bottom (floor_top -1: no floor
    // judged); the screen's width in which feet are judged.
    int floor_top = kFloorTop, floor_bottom = kFloorBottom, screen_width = 320;
    // Rows a figure on the ground may show between its lowest pixels and
    // its feet (its ground point).
    int float_above = 1;
    // Pixels between a striker's figure and the struck one's: a fist may
    // stop a few pixels short of the body it strikes.
    int reach = 8;
    bool must_strike = false;  // the run means blows to land and bursts to show
    // Pixels at least between the middles of a player and the enemy it
    // holds, from the grab to the end of the throw.
    int held_apart = 10;
    // Pixels a holder's figure may reach on past the far side of the enemy
    // it holds (its hand on the enemy, not through it).
    int held_through = 4;
    // Pixels a figure on the ground may move along the floor with the same
    // legs: a walking stride's picture carries it 16, and a turn that starts
    // the stride again on the picture it shows up to 30.
    int stride = 32;
    // A player on the ground that holds a direction and strides (its legs
    // change picture at least twice) for `spot_frames` frames running
    // without leaving `spot_reach` pixels of one place in the world walks
    // on the spot.
    int spot_frames = 8, spot_reach = 4;
    // An enemy that walked and then stops does not stop with its middle
    // nearer than `stand_apart` pixels to a player's on its line and stand
    // there `stand_frames` frames running.
    int stand_frames = 8, stand_apart = 12;
    // Two players on the ground whose middles stand fewer than
    // `inside_across` pixels apart (half a figure's 16) and whose feet fewer
    // than `inside_depth` rows apart (half a figure's height) stand one
    // inside the other, or one's legs hidden behind the other's body; more
    // than `inside_frames` frames so is no walk past.
    int inside_across = 8, inside_depth = 20, inside_frames = 16;
};

// How much of a run `figures_hold` judged: what a test of a run (or of the
// check) reads to see the rules at work.
struct figure_count {
    int figures_seen = 0;   // figures on the pictures, a figure a picture
    int blows = 0;          // blows that landed in the frames judged
    int blows_burst = 0;    // of them, those whose burst showed on the figure struck
    int blows_thrown = 0;   // and those a thrown object struck, which show none
    int bursts = 0;         // bursts that first showed in the frames judged
    int bursts_judged = 0;  // of them, those judged (every one)
};

// Adds to `o` what figures_hold reads: the figures' fields (watch), their
// routine, energy, last attacker, owner and state, the same fields of the
// 256- and 64-byte objects (what an enemy throws, the hit sparks), the
// three pools' free stacks (which objects are in use), the cameras' rows,
// and for the strides the figures' world places, the players' held inputs,
// the demo's newest sample and the game's flags (whether the demo plays).
void watch_figures(whole_run::options& o);

// The figures of a run of the synthetic set as a player sees them, in the
// frames `rules.judged`: empty when they hold, otherwise a paragraph for
// each kind of fault, each fault a line naming the frame (or the stretch
// of frames), the objects and what was wrong. A figure is a player's, or
// that of an alive object of the 128-byte pool, showing a one-part frame
// of a figure colour group; a beaten enemy flung away (intangible) stands
// on no ground. An afterimage (an object of the 128-byte pool running the
// afterimage routine: the part it copied from its enemy, where the enemy
// stood when it was made, listed every other frame by a depth key of its
// own) is a figure of its own for Shown and Once, and for nothing else.
// Text the run prints over the figures (`text_over`) covers them, and is
// no second drawing of a figure whose colour it shares.
// - Shown: in every frame, each figure the game lists and does not hide
//   shows a picture of the set; in every picture, at least `shown_percent`
//   per cent of its solid pixels that no other object's outline covers
//   show its own colours (a pixel that shows a column of one colour from
//   row 80 to row 200, a raised foreground's pillar, counts as covered).
//   In the frame a figure reacts to a blow (its energy falls, it turns
//   intangible and its state changes, all in that frame: a hit state that
//   only reacts does not list it, its listed bit left over from the frame
//   before), it may show nothing of its own only where the blow's flash
//   shows over it: a picture of the burst colour group listed in that frame
//   whose middle lies on the figure's box, whose box covers more than half
//   of the figure's, and more than half of whose solid pixels there show
//   the flash's colours. A figure that vanishes without one still fails.
// - Once: in every frame, no object that is not alive shows a figure's
//   picture unless exactly over a figure showing the same, or it is an
//   afterimage; in every picture, beside each figure (a box 64 pixels
//   either side, half its height above and below) no more than a fifth of
//   its pixels (or `least_pixels`) show its colours outside every figure's
//   and every other picture's outline (colours the scenery shows far from
//   every object are left out).
// - Feet on the floor: in every frame, each figure on the ground (height 0)
//   whose ground point is on the screen stands between the floor's top
//   edge and its bottom, and shows a picture whose lowest pixels lie no
//   more than `float_above` rows above its ground point: it stands on its
//   feet, not hanging in the air (a pose of the air held on the ground),
//   but in the frame it leaves the ground (its height rises the next).
// - Blows: every blow that lands (an alive object's energy falls; a
//   player's falls as it turns untouchable) lands where the striker's
//   figure, or an object it owns (a missile, that frame or the one before),
//   comes within `reach` pixels of the struck figure, both as listed in the
//   frame of the blow. The striker is the struck object's last attacker, or
//   else the nearest figure of the other side.
// - Sides: a blow the striker's own figure delivers (its figure within
//   `reach` of the struck one, and nothing it owns nearer) lands on a
//   figure whose middle stands level with the striker's or on the side the
//   striker faces (level: within 2 pixels), never behind it (behind in the
//   frame of the blow and the two before, which the box tests read).
// - Held: an enemy a player grabs stands on the side the player faces as
//   the hold starts, and its middle at least `held_apart` pixels from the
//   player's while the player holds and throws it (states grab_hold to
//   grab_end), whichever way the player turns; let go or thrown, it stays
//   that far while neither of the two moves (at most 60 frames): in front
//   of the player, never inside its figure. And held within reach: in
//   every frame from the grab to the throw's blow (states grab_hold and
//   throw_swing) that shows both figures, the player's comes within
//   `reach` pixels of the held enemy's (a grab of an enemy the arms do not
//   reach would hold it off in the air before the player's hands), and
//   not through it: the player's figure reaches no more than
//   `held_through` pixels past the held enemy's far side.
// - Stops: an enemy with a target slot (one that walks up to a player) on
//   the ground that walked and then stops, touchable and not held, does not
//   stop with its middle nearer than `stand_apart` pixels to its target
//   player's on its line (their depths within 8 pixels) and stand there
//   `stand_frames` frames running: it stops beside the player, not inside
//   (a player walking into an enemy that stands beside it is no stop).
// - Landings: a figure that comes down from the air (its height falls to
//   0) does not land inside a figure of the other side that stands still
//   on the ground on its line (depths within 8 pixels; one walking through
//   is passing): their middles at least `stand_apart` pixels apart.
// - Bursts: every burst (a picture of the burst colour group: a blow's
//   flash or its spark), as it first shows (in a frame its object shows
//   it and did not the frame before, or was taken from its pool anew),
//   lies on a figure struck in that frame or the two before (a player
//   beaten by a blow that took its last point among them): the middle of
//   its solid pixels within the box of the struck figure's solid pixels,
//   give or take 2 pixels across (`reach` where the striker faces the
//   figure: the spark may stand where a foot met it, short of its body)
//   and `reach` up and down. A burst where no blow landed, off by half a
//   figure, or on the striker's own chest while the figure struck stands
//   behind it, fails.
// - Every blow that lands shows a burst that first shows on its struck
//   figure in that frame or the two after, but a thrown object's (an
//   object the striker owns within `reach` of the struck figure, in that
//   frame or the one before, wherever the striker stands): the thrown
//   object shows on the figure it strikes, and no burst does. A thrower
//   (a striker that struck so at least once in the run) whose figure
//   touches a player it strikes throws an object that meets the player as
//   it leaves the hand and never shows: that blow shows only the player's
//   hurt pose.
// - Upright: in every frame, no figure is mirrored vertically (no figure of
//   the set is drawn upside down).
// - Strides: a figure on the ground that moves along the floor changes the
//   picture of its legs (the lower third of its picture) as it goes: no
//   more than `stride` pixels (in the world, not on the scrolling screen)
//   with the same legs. The demo never glides; in play a player may, where
//   the game walks it on without a stride: a direction held on, frame after
//   frame, from an action (a strike, the special, a landing, a hurt
//   reaction) through its end.
// - On the spot: a player on the ground that holds a direction and strides
//   (in the standing states, which walk) goes along the floor: no
//   `spot_frames` frames running with its legs changing picture at least
//   twice while it keeps within `spot_reach` pixels of one place in the
//   world (walking against the screen's edge). It reads the watched records
//   alone, so it judges every frame of the run, in `rules.judged` or not: a
//   stride on the spot between pictured stretches is found too.
// The pictures show the objects as listed two frames before: the rules
// that read pictures judge, for each frame of `rules.judged`, the picture
// two frames after it, the others every frame. A judged stretch must be
// pictured every frame from its first picture to its last (a fault of a
// frame or two shows in no other picture): one whose pictures skip frames
// fails. With `must_strike`, some blow must land and some burst show.
// `count`, when given, gets how much was judged.
std::string figures_hold(const whole_run::outcome& out, const figure_rules& rules = {},
                         figure_count* count = nullptr);

// Every object the figure check reads that the game listed at the end of
// `frame`, a line each: where, its flags and frame, and what it shows (for a
// person chasing a fault the check names).
std::string listed(const whole_run::outcome& out, uint64_t frame);

}  // namespace figure_depth
