#pragma once
// Which figure a player sees in front where two figures of the synthetic set
// overlap. Each figure's outline is worked out from what the run watched of
// its object (screen place, facing, the frame it shows) and from the set's
// own frame definitions and pictures; the picture the run wrote then says,
// pixel by pixel where both outlines are solid, whose colour shows. Figures
// are told apart by their colour groups: the players' group and the
// enemies', each pen with its own colour.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/synthetic_rom.h"
#include "tests/support/whole_run.h"

namespace figure_depth {

// The rows of a figure's picture as a frame definition places it: the pens
// (0 see-through) of a box whose bottom-left pixel lies `left` and `bottom`
// pixels from the object's screen place, unmirrored.
struct outline {
    int left = 0, bottom = 0, width = 0, height = 0;
    int offset_x = 0, anchor_x = 0;  // the part's x offset and horizontal anchor code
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
    // Solid pixels of the figures on the ground, over all pictures, and how
    // many show their figure's own colour: most, when the outlines are where
    // the picture has them.
    int solid = 0, own = 0;
    int overlaps = 0;  // pairs of figures with solid pixels in common, over all pictures
    int pixels = 0;    // pixels of those where either figure's colour shows
    std::vector<fault> faults;
    std::string describe() const;
};

// Every picture of `out` from `from` to `to` (each shows the objects as
// the run watched them two frames before): wherever two figures on the
// ground (height 0) overlap and the feet of one stand lower on the screen,
// the lower one must be in front; a fault is a pair where 3 or more of the
// lower figure's solid pixels show the higher figure's colour instead. The
// stage palette of `rom` gives each pen its colour.
result check(const whole_run::outcome& out, const synthetic::rom_builder& rom,
             const std::vector<uint32_t>& objects, uint64_t from = 0, uint64_t to = UINT64_MAX);

// The check over every picture of a run of the synthetic set, as one
// verdict: empty when at least `own_percent` per cent of the figures' solid
// pixels show their own colour (their outlines lie where the pictures have
// them), some figures met when `must_meet`, and no lower figure stood
// behind a higher one; otherwise what failed, with the check's account.
std::string lower_in_front(const whole_run::outcome& out, int own_percent, bool must_meet);

// How much of the figure of `object` shows in the picture of `frame`: its
// solid pixels on the picture and how many of them show its own colour
// (both 0 when it shows no figure on the ground, or there is no picture).
struct seen {
    int solid = 0, own = 0;
};
seen showing(const whole_run::outcome& out, const synthetic::rom_builder& rom, uint32_t object,
             uint64_t frame);

}  // namespace figure_depth
