#include "tests/support/figure_depth.h"

#include <algorithm>
#include <cstdio>

#include "game/engine/object.h"
#include "game/engine/tables.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "tests/support/picture_text.h"

namespace figure_depth {

namespace {

namespace ob = object_record;

// The first part a copy-mode animation copies into its object: the part
// count at +95, the part's eight words from +96.
constexpr uint32_t kCopiedCount = 95, kCopiedPart = 96;

// The picture of a frame shows the objects where the game placed them two
// frames before: the list built in a frame goes to the sprite engine at the
// next vertical blank and is drawn into the picture of the frame after.
constexpr uint64_t kShownAfter = 2;

int s16(uint64_t v) { return int16_t(uint16_t(v)); }

// Where a part's anchor code puts the first pixel of `size` pixels drawn at
// `pos` (0 and 3 centre, 1 the last pixel at pos, 2 the first).
int first_pixel(int code, int pos, int size) {
    if (code == 1) return pos - (size - 1);
    if (code == 2) return pos;
    return pos - (size - 1) / 2;
}

// A figure placed on the screen for one picture.
struct placed {
    uint32_t object;
    int x0, y0, feet;
    bool mirror;
    outline o;
    uint32_t colours[16];
    uint8_t pen(int x, int y) const {
        const int c = x - x0, r = y - y0;
        if (c < 0 || r < 0 || c >= o.width || r >= o.height) return 0;
        return o.at(mirror ? o.width - 1 - c : c, r);
    }
};

// Adds the figure's solid pixels on `picture` to `solid`, and those of them
// that show the figure's own colour to `own`.
void count_showing(const picture_text::picture& picture, const placed& p, int& solid, int& own) {
    for (int y = std::max(p.y0, 0); y < std::min(p.y0 + p.o.height, picture.height); ++y)
        for (int x = std::max(p.x0, 0); x < std::min(p.x0 + p.o.width, picture.width); ++x)
            if (const uint8_t pen = p.pen(x, y)) {
                ++solid;
                own += picture.at(x, y) == p.colours[pen];
            }
}

// The stage palette block of the set: the colour of each colour number it
// loads (0 where it loads none).
std::vector<uint16_t> stage_palette(const synthetic::rom_builder& rom) {
    std::vector<uint16_t> colours(0x800, 0);
    const uint32_t block = rom.program32(rom::stage_palettes);
    const uint32_t first = rom.program16(block) / 2, count = rom.program16(block + 2);
    for (uint32_t n = 0; n < count && first + n < colours.size(); ++n)
        colours[first + n] = rom.program16(block + 4 + 2 * n);
    return colours;
}

// The figure of `a` as the picture of `shown_frame` shows it: false when the
// object is not alive, not listed or hidden, is off the ground, or shows no
// figure.
bool place(const whole_run::outcome& out, const synthetic::rom_builder& rom,
           const std::vector<uint16_t>& palette, uint32_t a, uint64_t shown_frame, placed& p) {
    if (shown_frame <= kShownAfter) return false;
    const uint64_t frame = shown_frame - kShownAfter;
    const uint64_t flags = out.value_at(a + ob::flags, frame);
    // Players and enemies are alive while they play; an object the pools
    // took back keeps the listed bit of its last frame. A beaten enemy, flung
    // up and falling away off the screen, is intangible: it stands on no
    // ground. (A player's bit of that place marks it untouchable, blinking
    // after a blow, still on its feet.)
    const bool player = a >= var::player_records && a < var::player_records + 4 * player_record::size;
    if (!((flags >> object_flag::alive) & 1) || !((flags >> object_flag::listed) & 1) ||
        ((flags >> object_flag::hidden) & 1) || (!player && ((flags >> object_flag::intangible) & 1)))
        return false;
    if (s16(out.value_at(a + ob::height, frame)) != 0) return false;  // in the air: no feet on the ground
    // Modes 3 and 4 draw the fixed part sets, not the frame.
    if (const uint64_t mode = out.value_at(a + ob::anim_mode, frame); mode == 3 || mode == 4) return false;
    p.object = a;
    const uint32_t f = uint32_t(out.value_at(a + ob::frame, frame));
    if (f < 0x200000) {
        if (!decode_frame(rom, f, p.o)) return false;
    } else if (f == a + kCopiedCount && out.value_at(a + kCopiedCount, frame) == 1) {
        uint16_t w[8];
        for (uint32_t k = 0; k < 4; ++k) {
            const uint64_t v = out.value_at(a + kCopiedPart + 4 * k, frame);
            w[2 * k] = uint16_t(v), w[2 * k + 1] = uint16_t(v >> 16);
        }
        if (!decode_part(rom, w, p.o)) return false;
    } else {
        return false;
    }
    if (!figure_group(p.o.colour)) return false;
    const bool mirror_x = (flags >> object_flag::mirror_x) & 1,
               mirror_y = (flags >> object_flag::mirror_y) & 1;
    if (mirror_y) return false;  // no figure of the set stands on its head
    const int sx = s16(out.value_at(a + ob::screen_x, frame)),
              sy = s16(out.value_at(a + ob::screen_y, frame));
    // Mirrored, the part's offset turns about the screen place and the
    // picture is read right to left.
    p.mirror = mirror_x != p.o.flipped;
    p.x0 = sx + (mirror_x ? first_pixel(p.o.anchor_x, -p.o.offset_x, p.o.width) : p.o.left);
    p.y0 = sy + p.o.bottom - (p.o.height - 1);
    p.feet = sy;
    for (uint32_t pen = 0; pen < 16; ++pen)
        p.colours[pen] = picture_text::colour_of(palette[((p.o.colour & 0xFFF0) + pen) & 0x7FF]);
    return true;
}

}  // namespace

int outline::lift() const {
    for (int r = height - 1; r >= 0; --r)
        for (int c = 0; c < width; ++c)
            if (at(c, r)) return (height - 1 - r) - bottom;
    return -1;
}

bool decode_part(const synthetic::rom_builder& rom, const uint16_t (&w)[8], outline& out) {
    const int height = w[2] & 0x3FF, width = w[3] & 0x3FF;
    const int rows = w[1] >> 8, across = (w[1] & 0xFF) >> 1;
    // Only the set's own pictures: 4 bits a pixel, drawn at their size.
    if (!width || !height || rows != height || across * 8 != width || (w[0] & 0xFF30) != 0) return false;
    const uint32_t word = ((w[3] & 0x0800) ? 1u << 20 : 0) | uint32_t((w[2] >> 12) & 0xF) << 16 | w[6];
    const uint32_t pixels = word * 4;
    out.width = width, out.height = height, out.colour = w[7];
    const int top = first_pixel((w[0] >> 2) & 3, int16_t(w[4]), height);
    out.offset_x = int16_t(w[5]), out.anchor_x = w[0] & 3, out.flipped = (w[0] >> 6) & 1;
    out.left = first_pixel(out.anchor_x, out.offset_x, width);
    out.bottom = top + height - 1;
    out.px.assign(size_t(width * height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t b = rom.sprite_byte(pixels + uint32_t(y * width + x) / 2);
            out.px[size_t(y * width + x)] = (x & 1) ? b & 15 : b >> 4;  // the left pixel high
        }
    return true;
}

bool decode_frame(const synthetic::rom_builder& rom, uint32_t frame, outline& out) {
    if (rom.program8(frame) != 1) return false;
    uint16_t w[8];
    for (uint32_t k = 0; k < 8; ++k) w[k] = rom.program16(frame + 1 + 2 * k);
    return decode_part(rom, w, out);
}

bool figure_group(uint16_t colour) {
    const uint16_t group = colour & 0xFFF0;
    return group == 0x0060 || group == 0x0100 || (group >= 0x0110 && group <= 0x01A0 && group != 0x0120);
}

void watch(whole_run::options& o, const std::vector<uint32_t>& objects) {
    // An address the run watches already keeps its watch: a wider one holds
    // the field in its low bytes.
    auto add = [&o](uint32_t address, int bytes) {
        if (std::none_of(o.watch.begin(), o.watch.end(), [&](const auto& w) { return w.first == address; }))
            o.watch.push_back({address, bytes});
    };
    for (uint32_t a : objects) {
        add(a + ob::flags, 2);
        add(a + ob::screen_x, 2);
        add(a + ob::screen_y, 2);
        add(a + ob::height, 2);
        add(a + ob::frame, 4);
        add(a + ob::anim_mode, 1);
        add(a + kCopiedCount, 1);
        for (uint32_t k = 0; k < 4; ++k) add(a + kCopiedPart + 4 * k, 4);
    }
}

std::vector<uint32_t> figure_objects() {
    std::vector<uint32_t> v;
    for (uint32_t slot = 0; slot < 4; ++slot) v.push_back(var::player_records + 0x100 * slot);
    for (uint32_t i = 0; i < whole_run::kPool128.count; ++i) v.push_back(whole_run::kPool128.object(i));
    return v;
}

std::string result::describe() const {
    std::string s = std::to_string(own) + " of " + std::to_string(solid) +
                    " solid pixels of figures showing their own colour; " + std::to_string(overlaps) +
                    " overlaps of figures on the ground, " + std::to_string(pixels) +
                    " of their common pixels showing one of the two; " + std::to_string(faults.size()) +
                    " with the lower figure behind";
    for (size_t i = 0; i < faults.size() && i < 12; ++i) {
        char line[160];
        const fault& f = faults[i];
        std::snprintf(
            line, sizeof line,
            "\n  frame %llu: %06X (feet at row %d) in front of %06X (feet at row %d), %d pixels hidden",
            static_cast<unsigned long long>(f.frame), f.front, f.front_feet, f.behind, f.behind_feet,
            f.hidden);
        s += line;
    }
    return s;
}

result check(const whole_run::outcome& out, const synthetic::rom_builder& rom,
             const std::vector<uint32_t>& objects, uint64_t from, uint64_t to) {
    const std::vector<uint16_t> palette = stage_palette(rom);
    result r;
    for (const auto& [frame, picture] : out.pictures) {
        if (frame < from || frame > to) continue;
        std::vector<placed> figures;
        for (uint32_t a : objects) {
            placed p{};
            if (place(out, rom, palette, a, frame, p)) figures.push_back(std::move(p));
        }
        for (const placed& p : figures) count_showing(picture, p, r.solid, r.own);
        for (size_t i = 0; i < figures.size(); ++i)
            for (size_t j = i + 1; j < figures.size(); ++j) {
                const placed* lower = &figures[i];
                const placed* higher = &figures[j];
                if (lower->feet == higher->feet) continue;  // neither stands lower
                if (lower->feet < higher->feet) std::swap(lower, higher);
                const int x0 = std::max({lower->x0, higher->x0, 0}),
                          x1 = std::min(
                              {lower->x0 + lower->o.width, higher->x0 + higher->o.width, picture.width});
                const int y0 = std::max({lower->y0, higher->y0, 0}),
                          y1 = std::min(
                              {lower->y0 + lower->o.height, higher->y0 + higher->o.height, picture.height});
                int common = 0, shown = 0, hidden = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x) {
                        const uint8_t pl = lower->pen(x, y), ph = higher->pen(x, y);
                        if (!pl || !ph) continue;
                        ++common;
                        const uint32_t c = picture.at(x, y), cl = lower->colours[pl],
                                       ch = higher->colours[ph];
                        if (c == cl || c == ch) ++shown;
                        if (c == ch && ch != cl) ++hidden;
                    }
                if (!common) continue;
                ++r.overlaps;
                r.pixels += shown;
                if (hidden >= 3)
                    r.faults.push_back(
                        {frame, higher->object, lower->object, higher->feet, lower->feet, hidden});
            }
    }
    return r;
}

seen showing(const whole_run::outcome& out, const synthetic::rom_builder& rom, uint32_t object,
             uint64_t frame) {
    seen s;
    const auto it = out.pictures.find(frame);
    placed p{};
    if (it == out.pictures.end() || !place(out, rom, stage_palette(rom), object, frame, p)) return s;
    count_showing(it->second, p, s.solid, s.own);
    return s;
}

std::string lower_in_front(const whole_run::outcome& out, int own_percent, bool must_meet) {
    const result r = check(out, synthetic::synthetic_set(), figure_objects());
    std::string failed;
    if (int64_t(r.own) * 100 < int64_t(r.solid) * own_percent)
        failed += "the figures do not stand where the check looks; ";
    if (must_meet && r.overlaps == 0) failed += "no figures met; ";
    if (!r.faults.empty()) failed += "a lower figure stood behind; ";
    return failed.empty() ? failed : failed + r.describe();
}

}  // namespace figure_depth
