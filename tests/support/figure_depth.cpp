#include "tests/support/figure_depth.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <unordered_map>

#include "game/engine/object.h"
#include "game/engine/states.h"
#include "game/engine/tables.h"
#include "game/engine/vars.h"
#include "game/flow/vars.h"
#include "game/routines.h"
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

// Pixels either side of a figure in which a second drawing of it is looked
// for; the scenery's colours are those of pixels farther than that from
// every object.
constexpr int kBeside = 64;

int s16(uint64_t v) { return int16_t(uint16_t(v)); }

bool in_pool128(uint32_t a) {
    return a >= whole_run::kPool128.base && a < whole_run::kPool128.object(whole_run::kPool128.count);
}

// The run's watched values by address, each address's changes in frame
// order: the value at a frame found by a binary search, where the run's own
// lookup walks every change.
class fields {
public:
    explicit fields(const whole_run::outcome& out) {
        for (const auto& c : out.changes) by_address_[c.address].push_back({c.frame, c.value});
        for (const auto& [stack, p] : {std::pair{var::free_stack_256, whole_run::kPool256},
                                       std::pair{var::free_stack_128, whole_run::kPool128},
                                       std::pair{var::free_stack_64, whole_run::kPool64}})
            follow_free_stack(out, stack, p);
    }
    // Whether the pool object `a` was in use at the end of `frame`: not on
    // its pool's free stack (true when the run did not watch the stack).
    bool in_use(uint32_t a, uint64_t frame) const {
        const auto it = free_.find(a);
        if (it == free_.end()) return true;
        const auto& v = it->second;
        auto after =
            std::upper_bound(v.begin(), v.end(), frame,
                             [](uint64_t f, const std::pair<uint64_t, bool>& c) { return f < c.first; });
        return after == v.begin() || !std::prev(after)->second;
    }
    uint64_t at(uint32_t address, uint64_t frame) const {
        const auto it = by_address_.find(address);
        if (it == by_address_.end()) return 0;
        const auto& v = it->second;
        auto after =
            std::upper_bound(v.begin(), v.end(), frame,
                             [](uint64_t f, const std::pair<uint64_t, uint64_t>& c) { return f < c.first; });
        return after == v.begin() ? 0 : std::prev(after)->second;
    }
    // The frame definition at `frame` decoded, once for the whole check.
    bool decoded(const synthetic::rom_builder& rom, uint32_t frame, outline& out) const {
        auto it = decoded_.find(frame);
        if (it == decoded_.end()) {
            outline o;
            const bool ok = decode_frame(rom, frame, o);
            it = decoded_.emplace(frame, std::make_pair(ok, std::move(o))).first;
        }
        out = it->second.second;
        return it->second.first;
    }
    // The pool object `a`'s changes between free (true) and in use, in frame
    // order.
    const std::vector<std::pair<uint64_t, bool>>& free_changes(uint32_t a) const {
        static const std::vector<std::pair<uint64_t, bool>> none;
        const auto it = free_.find(a);
        return it == free_.end() ? none : it->second;
    }
    const std::vector<std::pair<uint64_t, uint64_t>>& of(uint32_t address) const {
        static const std::vector<std::pair<uint64_t, uint64_t>> none;
        const auto it = by_address_.find(address);
        return it == by_address_.end() ? none : it->second;
    }

private:
    // The free stack at `stack` (a count, then an entry per object: the low
    // halves of the free objects' addresses, the first `count` of them
    // free), frame by frame: each object's changes between free and in use.
    void follow_free_stack(const whole_run::outcome& out, uint32_t stack, const whole_run::pool& p) {
        const uint32_t end = stack + 2 * (p.count + 1);
        std::vector<uint16_t> words(p.count + 1, 0);
        std::vector<int8_t> was(p.count, -1);
        bool seen = false;
        auto settle = [&](uint64_t frame) {
            std::vector<int8_t> now(p.count, 0);
            for (uint32_t k = 1; k <= words[0] && k <= p.count; ++k) {
                const uint32_t a = kHigh | words[k];
                if (a >= p.base && a < p.base + p.size * p.count && (a - p.base) % p.size == 0)
                    now[(a - p.base) / p.size] = 1;
            }
            for (uint32_t i = 0; i < p.count; ++i)
                if (now[i] != was[i]) free_[p.object(i)].push_back({frame, now[i] != 0}), was[i] = now[i];
        };
        uint64_t frame = 0;
        for (const auto& c : out.changes) {
            if (c.address < stack || c.address >= end) continue;
            if (seen && c.frame != frame) settle(frame);
            seen = true;
            frame = c.frame;
            words[(c.address - stack) / 2] = uint16_t(c.value);
        }
        if (seen) settle(frame);
    }
    std::unordered_map<uint32_t, std::vector<std::pair<uint64_t, bool>>> free_;
    std::unordered_map<uint32_t, std::vector<std::pair<uint64_t, uint64_t>>> by_address_;
    mutable std::unordered_map<uint32_t, std::pair<bool, outline>> decoded_;
};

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
    int x0, y0, feet, x;
    bool mirror, ground;
    bool upside_down;  // mirrored vertically: no figure of the set is drawn so
    bool flung;        // an enemy made intangible: beaten and flung away, or struck this frame
    outline o;
    uint32_t colours[16];
    uint8_t pen(int x, int y) const {
        const int c = x - x0, r = y - y0;
        if (c < 0 || r < 0 || c >= o.width || r >= o.height) return 0;
        return o.at(mirror ? o.width - 1 - c : c, upside_down ? o.height - 1 - r : r);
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

// What an object shows at the end of a frame.
enum class shows {
    nothing,     // not alive, not listed, hidden, or a beaten enemy flung away
    no_figure,   // listed, but its frame is no picture of the set
    figure,      // a figure of one of the figure colour groups: a player's, or an alive object's
    copy,        // a figure's picture shown by an object that is not alive: no figure of its own
    afterimage,  // a figure's picture shown by an afterimage of its enemy: a figure of its own
    other,       // a picture of another colour group (a burst)
};

// The object `a` as the game listed it at the end of `frame` (the picture of
// frame + kShownAfter shows it so). `p` is filled for a figure and for
// another picture.
shows place_at(const fields& f, const synthetic::rom_builder& rom, const std::vector<uint16_t>& palette,
               uint32_t a, uint64_t frame, placed& p, bool unseen_too = false) {
    const uint64_t flags = f.at(a + ob::flags, frame);
    // Players and enemies are alive while they play; an object the pools
    // took back keeps the listed bit of its last frame. A beaten enemy, flung
    // up and falling away off the screen, is intangible: it stands on no
    // ground. (A player's bit of that place marks it untouchable, blinking
    // after a blow, still on its feet.)
    const bool player = a >= var::player_records && a < var::player_records + 4 * player_record::size;
    // A pool's object is in use while off its pool's free stack. A figure of
    // the 128-byte pool that is intangible is a beaten enemy flung away (or
    // one struck this very frame): it stands on no ground, but shows.
    // The 256- and 64-byte objects show no figures of their own.
    const bool pooled64 = !player && !in_pool128(a);
    const bool alive = (flags >> object_flag::alive) & 1;
    if (player ? !alive : !f.in_use(a, frame)) return shows::nothing;
    if (!unseen_too && (!((flags >> object_flag::listed) & 1) || ((flags >> object_flag::hidden) & 1)))
        return shows::nothing;
    p.flung = !player && !pooled64 && alive && ((flags >> object_flag::intangible) & 1);
    // Modes 3 and 4 draw the fixed part sets, not the frame.
    if (const uint64_t mode = f.at(a + ob::anim_mode, frame); mode == 3 || mode == 4) return shows::nothing;
    p.object = a;
    const uint32_t fr = uint32_t(f.at(a + ob::frame, frame));
    if (fr < 0x200000) {
        if (!f.decoded(rom, fr, p.o)) return shows::no_figure;
    } else if (fr == a + kCopiedCount && f.at(a + kCopiedCount, frame) == 1) {
        uint16_t w[8];
        for (uint32_t k = 0; k < 4; ++k) {
            const uint64_t v = f.at(a + kCopiedPart + 4 * k, frame);
            w[2 * k] = uint16_t(v), w[2 * k + 1] = uint16_t(v >> 16);
        }
        if (!decode_part(rom, w, p.o)) return shows::no_figure;
    } else {
        return shows::no_figure;
    }
    const bool mirror_x = (flags >> object_flag::mirror_x) & 1,
               mirror_y = (flags >> object_flag::mirror_y) & 1;
    const int sx = s16(f.at(a + ob::screen_x, frame)), sy = s16(f.at(a + ob::screen_y, frame));
    // Mirrored, the part's offset turns about the screen place and the
    // picture is read right to left.
    p.mirror = mirror_x != p.o.flipped;
    p.x0 = sx + (mirror_x ? first_pixel(p.o.anchor_x, -p.o.offset_x, p.o.width) : p.o.left);
    // Mirrored vertically, the part's y offset turns about the screen place
    // and the picture is read bottom to top.
    p.upside_down = mirror_y;
    p.y0 = sy +
           (mirror_y ? first_pixel(p.o.anchor_y, -p.o.offset_y, p.o.height) : p.o.bottom - (p.o.height - 1));
    p.feet = sy;
    p.ground = s16(f.at(a + ob::height, frame)) == 0;
    p.x = sx;
    for (uint32_t pen = 0; pen < 16; ++pen)
        p.colours[pen] = picture_text::colour_of(palette[((p.o.colour & 0xFFF0) + pen) & 0x7FF]);
    bool solid = false;
    for (uint8_t pen : p.o.px) solid = solid || pen;
    if (!solid) return shows::no_figure;
    if (!figure_group(p.o.colour) || pooled64) return shows::other;
    if (player || alive) return shows::figure;
    // An afterimage (an object of the 128-byte pool running the afterimage
    // routine) shows the parts it copied from its enemy where the enemy
    // stood when it was made, every other frame, with a depth key of its own.
    return f.at(a + ob::routine, frame) == entry::sub_069755 ? shows::afterimage : shows::copy;
}

// The figure of `a` on the ground as the picture of `shown_frame` shows it.
bool place(const fields& f, const synthetic::rom_builder& rom, const std::vector<uint16_t>& palette,
           uint32_t a, uint64_t shown_frame, placed& p) {
    if (shown_frame <= kShownAfter) return false;
    return place_at(f, rom, palette, a, shown_frame - kShownAfter, p) == shows::figure && p.ground &&
           !p.flung;
}

// Scenery in front of the figures: a column of one colour from row 80 to
// row 200, as a pillar of a raised foreground stands the screen's height;
// a figure's pixel that shows it (and not the figure's own colour) is
// covered, not missing.
struct pillars {
    std::vector<uint8_t> at;
    std::vector<uint32_t> colour;
    explicit pillars(const picture_text::picture& picture)
        : at(size_t(picture.width), 0), colour(size_t(picture.width), 0) {
        for (int x = 0; x < picture.width && picture.height > 200; ++x) {
            // One colour in nine rows of ten: text may cross a pillar. A
            // colour of more than half the rows is the one the majority
            // vote leaves; it is then counted.
            uint32_t most = 0;
            int votes = 0;
            for (int y = 80; y <= 200; ++y) {
                const uint32_t c = picture.at(x, y);
                if (votes == 0) most = c;
                votes += c == most ? 1 : -1;
            }
            int n = 0;
            for (int y = 80; y <= 200; ++y) n += picture.at(x, y) == most;
            at[size_t(x)] = n * 10 >= 121 * 9;
            colour[size_t(x)] = most;
        }
    }
    bool covers(const picture_text::picture& picture, int x, int y, uint32_t own) const {
        const uint32_t c = picture.at(x, y);
        return at[size_t(x)] && c == colour[size_t(x)] && c != own;
    }
};

// The pictures of the 64- and 256-byte objects (bursts, and what an enemy
// throws) that the picture of `shown_frame` shows, placed.
std::vector<placed> effects_over(const fields& f, const synthetic::rom_builder& rom,
                                 const std::vector<uint16_t>& palette, uint64_t shown_frame) {
    std::vector<placed> v;
    if (shown_frame <= kShownAfter) return v;
    for (const whole_run::pool& pool : {whole_run::kPool256, whole_run::kPool64})
        for (uint32_t i = 0; i < pool.count; ++i) {
            placed p{};
            if (place_at(f, rom, palette, pool.object(i), shown_frame - kShownAfter, p) == shows::other)
                v.push_back(std::move(p));
        }
    return v;
}

// A picture whose figures have fewer solid pixels than this in sight is
// too small a sample for their share of own colours.
constexpr int kLeastSolid = 200;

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
    out.offset_y = int16_t(w[4]), out.anchor_y = (w[0] >> 2) & 3;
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
    // The pools' free stacks: which objects are in use.
    for (const auto& [stack, count] : {std::pair{var::free_stack_256, whole_run::kPool256.count},
                                       std::pair{var::free_stack_128, whole_run::kPool128.count},
                                       std::pair{var::free_stack_64, whole_run::kPool64.count}})
        for (uint32_t k = 0; k <= count; ++k) add(stack + 2 * k, 2);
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
                    " overlaps of figures on the ground (" + std::to_string(alike) +
                    " of one colour group), " + std::to_string(pixels) +
                    " of their common pixels showing one of the two; " + std::to_string(faults.size()) +
                    " with the lower figure behind; least in one picture: " + std::to_string(worst_own) +
                    " of " + std::to_string(worst_solid) + " in frame " + std::to_string(worst_frame);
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
    const fields f(out);
    result r;
    for (const auto& [frame, picture] : out.pictures) {
        if (frame < from || frame > to) continue;
        std::vector<placed> figures;
        for (uint32_t a : objects) {
            placed p{};
            if (place(f, rom, palette, a, frame, p)) figures.push_back(std::move(p));
        }
        const std::vector<placed> over = effects_over(f, rom, palette, frame);
        const pillars pillar(picture);
        // A figure's pixels where another figure's are solid too show one
        // of the two: the pairs below judge those. A burst flies over what
        // it strikes.
        int picture_solid = 0, picture_own = 0;
        for (const placed& p : figures) {
            int solid = 0, own = 0;
            for (int y = std::max(p.y0, 0); y < std::min(p.y0 + p.o.height, picture.height); ++y)
                for (int x = std::max(p.x0, 0); x < std::min(p.x0 + p.o.width, picture.width); ++x)
                    if (const uint8_t pen = p.pen(x, y)) {
                        if (std::any_of(figures.begin(), figures.end(),
                                        [&](const placed& q) { return &q != &p && q.pen(x, y); }) ||
                            std::any_of(over.begin(), over.end(),
                                        [&](const placed& q) { return q.pen(x, y); }) ||
                            pillar.covers(picture, x, y, p.colours[pen]))
                            continue;
                        ++solid;
                        own += picture.at(x, y) == p.colours[pen];
                    }
            picture_solid += solid, picture_own += own;
        }
        r.solid += picture_solid, r.own += picture_own;
        // The picture whose figures show least of their own colours.
        if (picture_solid >= kLeastSolid && (r.worst_solid == 0 || int64_t(picture_own) * r.worst_solid <
                                                                       int64_t(r.worst_own) * picture_solid))
            r.worst_frame = frame, r.worst_solid = picture_solid, r.worst_own = picture_own;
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
                        const uint32_t c = picture.at(x, y), cl = lower->colours[pl],
                                       ch = higher->colours[ph];
                        if (cl == ch) continue;  // the picture cannot say whose pixel shows
                        ++common;
                        if (c == cl || c == ch) ++shown;
                        if (c == ch) ++hidden;
                    }
                if (!common) continue;
                ++r.overlaps;
                if ((lower->o.colour & 0xFFF0) == (higher->o.colour & 0xFFF0)) ++r.alike;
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
    if (it == out.pictures.end() || !place(fields(out), rom, stage_palette(rom), object, frame, p)) return s;
    count_showing(it->second, p, s.solid, s.own);
    return s;
}

std::string lower_in_front(const whole_run::outcome& out, int own_percent, bool must_meet,
                           bool must_meet_alike) {
    const result r = check(out, synthetic::synthetic_set(), figure_objects());
    std::string failed;
    if (int64_t(r.own) * 100 < int64_t(r.solid) * own_percent ||
        int64_t(r.worst_own) * 400 < int64_t(r.worst_solid) * own_percent * 3)
        failed += "the figures do not stand where the check looks; ";
    if (must_meet && r.overlaps == 0) failed += "no figures met; ";
    if (must_meet_alike && r.alike == 0) failed += "no two figures of one colour group met; ";
    if (!r.faults.empty()) failed += "a lower figure stood behind; ";
    return failed.empty() ? failed : failed + r.describe();
}

namespace {

// The 64-byte objects (the hit sparks) and the 256-byte ones (what an enemy
// throws, among them).
std::vector<uint32_t> effect_objects() {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < whole_run::kPool256.count; ++i) v.push_back(whole_run::kPool256.object(i));
    for (uint32_t i = 0; i < whole_run::kPool64.count; ++i) v.push_back(whole_run::kPool64.object(i));
    return v;
}

bool is_player(uint32_t a) {
    return a >= var::player_records && a < var::player_records + 4 * player_record::size;
}

// A figure the game lists: a player's, or an alive object's.
bool lists_a_figure(const fields& f, uint32_t a, uint64_t frame) {
    return is_player(a) || (in_pool128(a) && ((f.at(a + ob::flags, frame) >> object_flag::alive) & 1));
}

std::string name(uint32_t a) {
    char t[48];
    if (is_player(a))
        std::snprintf(t, sizeof t, "player %u",
                      unsigned((a - var::player_records) / player_record::size + 1));
    else
        std::snprintf(t, sizeof t, "object %06X", a);
    return t;
}

std::string at_place(const placed& p) {
    char t[32];
    std::snprintf(t, sizeof t, "(%d, %d)", p.x, p.feet);
    return t;
}

// The first and last columns of the picture where `p` shows a solid pixel
// (lo and hi left as they are when it shows none).
void solid_columns(const placed& p, int& lo, int& hi) {
    for (int y = p.y0; y < p.y0 + p.o.height; ++y)
        for (int x = p.x0; x < p.x0 + p.o.width; ++x)
            if (p.pen(x, y)) lo = std::min(lo, x), hi = std::max(hi, x);
}

// The fewest pixels between a solid pixel of `a` and one of `b`, counting
// the larger of the two steps (0: they share a pixel); `limit` + 1 when none
// lies within `limit`.
int gap(const placed& a, const placed& b, int limit) {
    int best = limit + 1;
    for (int r = 0; r < a.o.height; ++r)
        for (int c = 0; c < a.o.width; ++c) {
            const int x = a.x0 + c, y = a.y0 + r;
            if (!a.pen(x, y)) continue;
            for (int y2 = y - limit; y2 <= y + limit; ++y2)
                for (int x2 = x - limit; x2 <= x + limit; ++x2)
                    if (b.pen(x2, y2)) best = std::min(best, std::max(std::abs(x2 - x), std::abs(y2 - y)));
            if (best == 0) return 0;
        }
    return best;
}

// Frames in which any field the check reads of `a` changed, ascending.
std::vector<uint64_t> moments(const fields& f, uint32_t a) {
    std::vector<uint64_t> v;
    for (uint32_t field :
         {ob::flags, ob::routine, ob::screen_x, ob::screen_y, ob::height, ob::frame, uint32_t(ob::anim_mode),
          kCopiedCount, kCopiedPart, kCopiedPart + 4, kCopiedPart + 8, kCopiedPart + 12})
        for (const auto& c : f.of(a + field)) v.push_back(c.first);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Faults of one kind, each a line, at most `kShown` of them written out.
struct faults {
    int count = 0;
    std::string lines;
    void add(const std::string& line) {
        constexpr int kShown = 24;
        if (++count <= kShown) lines += "\n    " + line;
    }
};

// A figure's stretch of frames with one fault, written once: the first
// frame and the last, how many frames had it (a fault every other frame
// makes one stretch), and what was wrong at its start and at its end.
struct stretch {
    uint64_t first = 0, last = 0, frames = 0;
    std::string what, last_what;
    // Carries the stretch on with the frames from `frame` to `until` and
    // their fault `now` (empty: none), closing it into `out` once the fault
    // has been gone for more than two frames.
    void step(faults& out, uint64_t frame, uint64_t until, const std::string& now) {
        if (!what.empty() && frame > last + 3) close(out);
        if (now.empty()) return;
        if (what.empty()) first = frame, what = now, frames = 0;
        last = until, last_what = now, frames += until - frame + 1;
    }
    void close(faults& out) {
        if (what.empty()) return;
        std::string line = "frames " + std::to_string(first) + "-" + std::to_string(last);
        if (frames != last - first + 1) line += " (" + std::to_string(frames) + " of them)";
        line += ": " + what;
        if (last_what != what) line += "; at the end " + last_what;
        out.add(line);
        what.clear();
    }
};

// Walks the moments of object `a` (the frames in which something the
// check reads of it changed), asking `fault(frame)` for each judged one
// what is wrong then (empty: nothing), and gathers the faults into
// stretches of frames in `out`.
template <class Fault>
void judge_moments(const fields& f, uint32_t a, const figure_rules& rules, faults& out, Fault fault) {
    const std::vector<uint64_t> when = moments(f, a);
    stretch s;
    for (size_t i = 0; i < when.size(); ++i) {
        const uint64_t frame = when[i], next = i + 1 < when.size() ? when[i + 1] : frame + 1;
        s.step(out, frame, next - 1, rules.judges(frame) ? fault(frame) : std::string());
    }
    s.close(out);
}

// Whether the figure of `a` reacted to a blow in `frame`: its energy fell,
// it turned intangible and its state changed, all in that frame. That is
// the hit reaction's work (the hit bit, set and cleared within the frame,
// forces the hit state, whose routine turns the enemy intangible and sets
// the state it goes on in); a hit state that only reacts returns without
// listing the enemy, whose listed bit is left over from the frame before.
bool reacts_to_blow(const fields& f, uint32_t a, uint64_t frame) {
    if (frame == 0) return false;
    auto intangible = [&](uint64_t k) { return (f.at(a + ob::flags, k) >> object_flag::intangible) & 1; };
    return s16(f.at(a + ob::energy, frame)) < s16(f.at(a + ob::energy, frame - 1)) && intangible(frame) &&
           !intangible(frame - 1) && f.at(a + ob::state, frame) != f.at(a + ob::state, frame - 1);
}

// Whether a blow's flash (a picture of the burst colour group) shows over
// the figure `p` in `picture`: the flash's middle lies on the figure's box
// (the spark stands where the blow met the body: a jump's kick high on it),
// the flash's box covers more than half of the figure's box, and more than
// half of the flash's solid pixels within the figure's box show the flash's
// colours.
bool flashed_over(const picture_text::picture& picture, const placed& p, const std::vector<placed>& shown) {
    for (const placed& q : shown) {
        if ((q.o.colour & 0xFFF0) != kBurstGroup) continue;
        const int mx = q.x0 + q.o.width / 2, my = q.y0 + q.o.height / 2;
        if (mx < p.x0 || mx >= p.x0 + p.o.width || my < p.y0 || my >= p.y0 + p.o.height) continue;
        const int x0 = std::max({p.x0, q.x0, 0}),
                  x1 = std::min({p.x0 + p.o.width, q.x0 + q.o.width, picture.width});
        const int y0 = std::max({p.y0, q.y0, 0}),
                  y1 = std::min({p.y0 + p.o.height, q.y0 + q.o.height, picture.height});
        if (x1 <= x0 || y1 <= y0 || 2 * (x1 - x0) * (y1 - y0) <= p.o.width * p.o.height) continue;
        int solid = 0, flashed = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (const uint8_t pen = q.pen(x, y)) {
                    ++solid;
                    flashed += picture.at(x, y) == q.colours[pen];
                }
        if (solid > 0 && 2 * flashed > solid) return true;
    }
    return false;
}

// A blow that landed: the frame its struck figure's energy fell in.
struct blow {
    uint64_t frame;
    uint32_t struck;
};

// A burst (a picture of the burst colour group: a blow's flash or its
// spark) as its object first shows it: the frame it was first listed in,
// and where.
struct burst {
    uint64_t frame;
    placed p;
};

// Every burst as it first shows, in frame order. An object shows a new
// burst in a frame in which it shows one and did not in the frame before,
// or in which it was taken from its pool again: a spark's object goes back
// to its pool without a change of the fields the check reads, and the next
// spark in that object may show where the last one stood.
std::vector<burst> bursts_shown(const fields& f, const synthetic::rom_builder& rom,
                                const std::vector<uint16_t>& palette, const std::vector<uint32_t>& all) {
    std::vector<burst> v;
    for (uint32_t a : all) {
        std::vector<uint64_t> when = moments(f, a);
        std::vector<uint64_t> taken;
        for (const auto& [frame, free] : f.free_changes(a)) {
            when.push_back(frame);
            if (!free) taken.push_back(frame);
        }
        std::sort(when.begin(), when.end());
        when.erase(std::unique(when.begin(), when.end()), when.end());
        bool was = false;
        for (uint64_t frame : when) {
            placed p{};
            const bool now = place_at(f, rom, palette, a, frame, p) == shows::other &&
                             (p.o.colour & 0xFFF0) == kBurstGroup;
            const bool anew = std::binary_search(taken.begin(), taken.end(), frame);
            if (now && (!was || anew)) v.push_back({frame, std::move(p)});
            was = now;
        }
    }
    std::sort(v.begin(), v.end(), [](const burst& a, const burst& b) { return a.frame < b.frame; });
    return v;
}

// The box of a placed picture's solid pixels; false when none is solid.
bool solid_box(const placed& p, int& x0, int& y0, int& x1, int& y1) {
    x0 = y0 = 1 << 30, x1 = y1 = -(1 << 30);
    for (int r = 0; r < p.o.height; ++r)
        for (int c = 0; c < p.o.width; ++c)
            if (p.pen(p.x0 + c, p.y0 + r))
                x0 = std::min(x0, p.x0 + c), x1 = std::max(x1, p.x0 + c), y0 = std::min(y0, p.y0 + r),
                y1 = std::max(y1, p.y0 + r);
    return x0 <= x1;
}

// Whether the burst `b` lies on the figure `q` struck: the middle of the
// burst's solid pixels within the box of the figure's, give or take 2
// pixels across and `reach` up and down (a spark stands where the blow
// met the body, a kick's high on it). Where the striker faces the figure
// (`toward`), the middle may stand up to `reach` short of it, between the
// two, where a kick's foot met it. A burst 30 pixels off, or on the
// striker's own chest while the figure struck stands behind it, does not.
bool lies_on(const placed& b, const placed& q, int reach, bool toward) {
    int bx0, by0, bx1, by1, qx0, qy0, qx1, qy1;
    if (!solid_box(b, bx0, by0, bx1, by1) || !solid_box(q, qx0, qy0, qx1, qy1)) return false;
    const int mx = (bx0 + bx1) / 2, my = (by0 + by1) / 2;
    const int across = toward ? reach : 2;
    return mx >= qx0 - across && mx <= qx1 + across && my >= qy0 - reach && my <= qy1 + reach;
}

// The striker of a blow on `struck` in `frame`: its last attacker, when
// that is a figure the check reads; 0 otherwise.
uint32_t striker_of(const fields& f, const std::vector<uint32_t>& all, uint32_t struck, uint64_t frame) {
    const uint32_t by = kHigh | uint32_t(f.at(struck + ob::last_attacker, frame));
    return by != struck && std::find(all.begin(), all.end(), by) != all.end() ? by : 0;
}

// Whether the blow on `struck` in `frame` was a thrown object's: an object
// the striker owns (not a burst) comes within `reach` of the struck figure,
// in that frame or the one before, wherever the striker's own figure
// stands (a thrower standing over the figure it throws at, as the pacer
// over a player just below its line, strikes with what it throws). Such a
// blow shows no burst: the thrown object shows on the figure it strikes.
bool thrown_blow(const fields& f, const synthetic::rom_builder& rom, const std::vector<uint16_t>& palette,
                 const std::vector<uint32_t>& all, uint32_t struck, uint64_t frame, int reach) {
    const uint32_t by = striker_of(f, all, struck, frame);
    placed t{};
    if (!by || place_at(f, rom, palette, struck, frame, t, true) != shows::figure) return false;
    for (uint32_t a : all)
        for (uint64_t k : {frame, frame - 1}) {
            placed q{};
            if (a == by || a == struck || (kHigh | uint32_t(f.at(a + ob::owner, k))) != by) continue;
            const shows what = place_at(f, rom, palette, a, k, q, true);
            if (what != shows::nothing && what != shows::no_figure && (q.o.colour & 0xFFF0) != kBurstGroup &&
                gap(q, t, reach) <= reach)
                return true;
        }
    return false;
}

// Bursts and blows paired: every burst, as it first shows, lies on a figure
// struck in that frame or the two before (a burst where no blow landed, or
// off every figure struck, is a fault in `astray`); and every blow that
// landed has a burst that first shows on its struck figure in that frame or
// the two after (a blow without one is a fault in `unburst`). Only what the
// rules judge is judged; `counted` gets the numbers.
void judge_bursts(const fields& f, const synthetic::rom_builder& rom, const std::vector<uint16_t>& palette,
                  const std::vector<uint32_t>& all, const std::vector<blow>& landed,
                  const figure_rules& rules, faults& astray, faults& unburst, figure_count& counted) {
    const std::vector<burst> shown = bursts_shown(f, rom, palette, all);
    // The figures struck: the blows that landed, and a player beaten by a
    // blow that took its last points (its hit and defeated bits set as its
    // energy falls; the blows above leave out a fall of one point, time's).
    std::vector<blow> struck_by = landed;
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const uint32_t pr = var::player_records + player_record::size * slot;
        const auto& energy = f.of(pr + ob::energy);
        for (size_t i = 1; i < energy.size(); ++i) {
            const uint64_t fl = f.at(pr + ob::flags, energy[i].first);
            if (s16(energy[i].second) < s16(energy[i - 1].second) && ((fl >> object_flag::hit) & 1) &&
                ((fl >> object_flag::defeated) & 1) && rules.judges(energy[i].first))
                struck_by.push_back({energy[i].first, pr});
        }
    }
    std::vector<bool> paired(struck_by.size(), false);
    for (const burst& b : shown) {
        if (!rules.judges(b.frame)) continue;
        ++counted.bursts;
        bool struck = false, on = false;
        std::string where;
        for (size_t i = 0; i < struck_by.size(); ++i) {
            const blow& w = struck_by[i];
            if (w.frame > b.frame || w.frame + 2 < b.frame) continue;
            struck = true;
            placed q{};
            if (place_at(f, rom, palette, w.struck, b.frame, q, true) != shows::figure) {
                char u[96];
                std::snprintf(u, sizeof u, " %s, which shows no figure (frame %06X)", name(w.struck).c_str(),
                              unsigned(f.at(w.struck + ob::frame, b.frame)));
                where += u;
                continue;
            }
            // Whether the striker faces the figure it struck: the figure's
            // middle ahead of the striker's, or level with it (within 2
            // pixels, as the blows' side rule has it: a kick a few pixels
            // ahead meets the edge of a body that stands level).
            bool toward = false;
            placed s{};
            if (const uint32_t by = striker_of(f, all, w.struck, w.frame);
                by && place_at(f, rom, palette, by, w.frame, s, true) == shows::figure)
                toward = ((f.at(by + ob::flags, w.frame) >> object_flag::mirror_x) & 1) ? q.x >= s.x - 2
                                                                                        : q.x <= s.x + 2;
            if (lies_on(b.p, q, rules.reach, toward)) {
                on = true;
                paired[i] = true;
            } else {
                where += ' ' + name(w.struck) + " at " + at_place(q);
            }
        }
        ++counted.bursts_judged;
        if (!struck)
            astray.add("frame " + std::to_string(b.frame) + ": the burst " + name(b.p.object) + " at " +
                       at_place(b.p) + " shows where no blow landed in that frame or the two before");
        else if (!on)
            astray.add("frame " + std::to_string(b.frame) + ": the burst " + name(b.p.object) + " at " +
                       at_place(b.p) + " lies on none of the figures struck:" + where);
    }
    // A thrower (a striker some of whose blows its thrown object struck)
    // that stands over the figure it throws at strikes it with an object
    // that meets the figure as it leaves the hand and never shows: such a
    // blow, on a player whose figure the thrower's touches, shows neither
    // its object nor a burst, only the player's hurt pose.
    std::vector<uint32_t> throwers;
    std::vector<bool> thrown(landed.size(), false);
    for (size_t i = 0; i < landed.size(); ++i)
        if (!paired[i] && thrown_blow(f, rom, palette, all, landed[i].struck, landed[i].frame, rules.reach)) {
            thrown[i] = true;
            throwers.push_back(striker_of(f, all, landed[i].struck, landed[i].frame));
        }
    auto point_blank = [&](const blow& b) {
        const uint32_t by = striker_of(f, all, b.struck, b.frame);
        if (!is_player(b.struck) || std::find(throwers.begin(), throwers.end(), by) == throwers.end())
            return false;
        placed s{}, t{};
        return place_at(f, rom, palette, by, b.frame, s, true) == shows::figure &&
               place_at(f, rom, palette, b.struck, b.frame, t, true) == shows::figure &&
               gap(s, t, rules.reach) <= rules.reach;
    };
    for (size_t i = 0; i < landed.size(); ++i) {
        ++counted.blows;
        if (paired[i]) {
            ++counted.blows_burst;
            continue;
        }
        if (thrown[i] || point_blank(landed[i])) {
            ++counted.blows_thrown;
            continue;
        }
        unburst.add("frame " + std::to_string(landed[i].frame) + ": a blow on " + name(landed[i].struck) +
                    " shows no burst on it in that frame or the two after");
    }
}

// Every frame: no figure shows upside down (its object mirrored
// vertically): no figure of the set is drawn so.
void judge_upright(const fields& f, const synthetic::rom_builder& rom, const std::vector<uint16_t>& palette,
                   const figure_rules& rules, faults& out) {
    for (uint32_t a : figure_objects())
        judge_moments(f, a, rules, out, [&](uint64_t frame) {
            placed p{};
            if (place_at(f, rom, palette, a, frame, p) != shows::figure || !p.upside_down)
                return std::string();
            return name(a) + " at " + at_place(p) + " shows upside down";
        });
}

// The legs of a figure as placed: the pens of the lower third of its
// picture, as the screen shows them (mirrored or not), with their place
// beside the figure's ground point. A stride changes them; a figure that
// only breathes or blinks keeps them.
std::vector<int> legs_of(const placed& p) {
    std::vector<int> k{p.x0 - p.x, p.o.width, p.o.height};
    for (int r = p.o.height - p.o.height / 3; r < p.o.height; ++r)
        for (int c = 0; c < p.o.width; ++c) k.push_back(p.pen(p.x0 + c, p.y0 + r));
    return k;
}

// Whether a player's step in `frame` is one the game makes without a
// stride: outside the demo, the walk step starts the walking animation only
// for a direction pressed while the player stands, none held in the frame
// before. A direction held on from an action (a strike, the special, a
// landing, a hurt reaction, the appearance) through its end walks the
// player in the picture the action left, until it is let go or another is
// pressed. So the step is the game's own when the player stood (states
// standing and standing_weak) as the frame began and, in every frame since
// the first it stood, a direction was held that was held the frame before
// too.
bool steps_without_a_stride(const fields& f, uint32_t pr, uint64_t frame) {
    auto standing = [&](uint64_t k) {
        const uint64_t st = f.at(pr + ob::state, k);
        return st == player_state::standing || st == player_state::standing_weak;
    };
    if (frame < 2 || !standing(frame - 1) || ((f.at(var::game_flags, frame) >> game_flag::demo_play) & 1))
        return false;
    uint64_t first = frame - 1;
    while (first > 0 && standing(first - 1)) --first;
    const uint32_t held = var::player_held + (pr - var::player_records) / player_record::size;
    for (uint64_t k = first + 1; k <= frame; ++k)
        if (!(f.at(held, k) & f.at(held, k - 1) & 0x0F)) return false;
    return true;
}

// Strides: a figure that moves along the floor changes its picture as it
// goes, its legs first. Each stretch of frames in which a figure on the
// ground (not flung, blinking or not) shows the same legs (a standing
// figure's breath moves only its upper body) may carry it at most `rules.stride`
// pixels along the floor (its world place, so that the camera's scrolling
// does not count); farther, it glides. A player's steps that the game makes
// without a stride (steps_without_a_stride) do not count.
void judge_strides(const fields& f, const synthetic::rom_builder& rom, const std::vector<uint16_t>& palette,
                   const figure_rules& rules, faults& out) {
    for (uint32_t a : figure_objects()) {
        std::vector<uint64_t> when = moments(f, a);
        for (uint32_t field : {ob::world_x, ob::world_y})
            for (const auto& c : f.of(a + field)) when.push_back(c.first);
        std::sort(when.begin(), when.end());
        when.erase(std::unique(when.begin(), when.end()), when.end());
        bool open = false;
        uint64_t first = 0, last = 0;
        std::vector<int> key;
        uint64_t state = 0;                          // the object's state at the stretch's start
        int path = 0, x = 0, y = 0, x0 = 0, y0 = 0;  // quarter pixels
        auto close = [&]() {
            if (!open) return;
            open = false;
            if (path <= 4 * rules.stride) return;
            char t[240];
            std::snprintf(t, sizeof t,
                          "frames %llu-%llu: %s moved %d px along the floor, from (%d, %d) to (%d, %d) in "
                          "the world, its legs still all the way (state %u at the start): a glide",
                          static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
                          name(a).c_str(), path / 4, x0 / 4, y0 / 4, x / 4, y / 4, unsigned(state));
            out.add(t);
        };
        for (size_t i = 0; i < when.size(); ++i) {
            const uint64_t frame = when[i];
            placed p{};
            const bool judged = rules.judges(frame) &&
                                place_at(f, rom, palette, a, frame, p, true) == shows::figure && p.ground &&
                                !p.flung;
            const int wx = s16(f.at(a + ob::world_x, frame)), wy = s16(f.at(a + ob::world_y, frame));
            std::vector<int> now = judged ? legs_of(p) : std::vector<int>{};
            if (!judged || !open || now != key) {
                close();
                if (judged)
                    open = true, first = frame, key = std::move(now), path = 0, x0 = wx, y0 = wy,
                    state = f.at(a + ob::state, frame);
            } else {
                const int step = std::max(std::abs(wx - x), std::abs(wy - y));
                if (step && !(is_player(a) && steps_without_a_stride(f, a, frame))) path += step;
            }
            x = wx, y = wy;
            if (open) last = i + 1 < when.size() ? when[i + 1] - 1 : frame;
        }
        close();
    }
}

// On the spot: a player on the ground that strides with a direction held
// goes along the floor. A stretch of `rules.spot_frames` frames or more in
// which a player on the ground (not flung), in the state it walks in (the
// standing states; an action's own pictures are no stride), holds a
// direction and keeps within `rules.spot_reach` pixels of one place in the
// world (where the stretch started), while its legs change picture at least
// twice (a stride, not a turn), walks on the spot: against the screen's
// edge, say, with the camera not following.
void judge_spots(const fields& f, const synthetic::rom_builder& rom, const std::vector<uint16_t>& palette,
                 const figure_rules& rules, faults& out) {
    for (uint32_t a : figure_objects()) {
        if (!is_player(a)) continue;
        // The directions held: in play the player's held bits; in the demo,
        // which writes none, the player's byte of the newest demo sample.
        const uint32_t slot = (a - var::player_records) / player_record::size;
        auto directions = [&](uint64_t frame) {
            if ((f.at(var::game_flags, frame) >> game_flag::demo_play) & 1)
                return (f.at(var::demo_inputs, frame) >> (8 * slot)) & 0x0F;
            return f.at(var::player_held + slot, frame) & 0x0F;
        };
        std::vector<uint64_t> when = moments(f, a);
        for (uint32_t field : {a + ob::world_x, a + ob::world_y, var::player_held + slot, var::demo_inputs})
            for (const auto& c : f.of(field)) when.push_back(c.first);
        std::sort(when.begin(), when.end());
        when.erase(std::unique(when.begin(), when.end()), when.end());
        bool open = false;
        uint64_t first = 0, last = 0;
        std::vector<int> key;
        int changes = 0, x0 = 0, y0 = 0;  // quarter pixels
        auto close = [&]() {
            if (!open) return;
            open = false;
            if (last - first + 1 < uint64_t(rules.spot_frames) || changes < 2) return;
            char t[200];
            std::snprintf(
                t, sizeof t,
                "frames %llu-%llu: %s strides on the spot at (%d, %d) in the world, a direction held, "
                "its legs changing %d times",
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
                name(a).c_str(), x0 / 4, y0 / 4, changes);
            out.add(t);
        };
        for (size_t i = 0; i < when.size(); ++i) {
            const uint64_t frame = when[i];
            placed p{};
            const uint64_t st = f.at(a + ob::state, frame);
            const bool walking = st == player_state::standing || st == player_state::standing_weak;
            const bool judged = walking && directions(frame) &&
                                place_at(f, rom, palette, a, frame, p, true) == shows::figure && p.ground &&
                                !p.flung;
            const int wx = s16(f.at(a + ob::world_x, frame)), wy = s16(f.at(a + ob::world_y, frame));
            const bool near = std::max(std::abs(wx - x0), std::abs(wy - y0)) <= 4 * rules.spot_reach;
            if (!judged || !open || !near) {
                close();
                if (judged) open = true, first = frame, key = legs_of(p), changes = 0, x0 = wx, y0 = wy;
            } else if (std::vector<int> now = legs_of(p); now != key) {
                ++changes;
                key = std::move(now);
            }
            if (open) last = i + 1 < when.size() ? when[i + 1] - 1 : frame;
        }
        close();
    }
}

}  // namespace

// The figure that struck `struck` (placed as `struck_p`) in `frame`: its
// last attacker where that is a figure the check reads, or else the nearest
// figure of the other side; false when there is none. `who` names it.
bool striker_at(const fields& f, const synthetic::rom_builder& rom, const std::vector<uint16_t>& palette,
                const std::vector<uint32_t>& all, uint32_t struck, const placed& struck_p, uint64_t frame,
                placed& striker, std::string& who) {
    const uint32_t by = kHigh | uint32_t(f.at(struck + ob::last_attacker, frame));
    who = name(by);
    if (by != struck && std::find(all.begin(), all.end(), by) != all.end() &&
        place_at(f, rom, palette, by, frame, striker, true) == shows::figure)
        return true;
    bool known = false;
    int best = 1 << 30;
    for (uint32_t a : figure_objects()) {
        placed q{};
        if (a == struck || is_player(a) == is_player(struck) ||
            place_at(f, rom, palette, a, frame, q) != shows::figure)
            continue;
        const int d = std::abs(q.x - struck_p.x) + std::abs(q.feet - struck_p.feet);
        if (d < best) best = d, striker = q, known = true, who = name(a) + " (the nearest)";
    }
    return known;
}

// A blow that landed: the struck object and the frame.
struct struck_at {
    uint64_t frame;
    uint32_t struck;
};

// Every blow that landed in a judged frame: an alive object's energy fell,
// or a player's fell by more than time takes as it turned untouchable.
std::vector<struck_at> blows_landed(const fields& f, const figure_rules& rules) {
    std::vector<struck_at> landed;
    for (uint32_t a : figure_objects()) {
        const auto& energy = f.of(a + ob::energy);
        for (size_t i = 1; i < energy.size(); ++i) {
            const uint64_t frame = energy[i].first;
            if (!rules.judges(frame) || s16(energy[i].second) >= s16(energy[i - 1].second)) continue;
            if (is_player(a)) {
                auto untouchable = [&](uint64_t k) {
                    return (f.at(a + ob::flags, k) >> object_flag::intangible) & 1;
                };
                if (s16(energy[i - 1].second) - s16(energy[i].second) == 1 || untouchable(frame - 1) ||
                    !(untouchable(frame) || untouchable(frame + 1) || untouchable(frame + 2)))
                    continue;
            }
            landed.push_back({frame, a});
        }
    }
    return landed;
}

bool faces_right(const fields& f, uint32_t a, uint64_t frame) {
    return (f.at(a + ob::flags, frame) >> object_flag::mirror_x) & 1;
}

// A blow lands only on a figure on the side its striker faces. Where the
// striker's own figure delivers a blow (it comes within `reach` of the
// struck figure, and nothing it owns comes nearer), the struck figure's
// middle stands level with the striker's (within 2 pixels) or on the side
// it faces, not behind it: a fist or a foot reaches ahead. The box tests read the bodies
// as listed in the frames before the blow: a figure walking out behind the
// striker in those frames is behind it only if it stood behind in each. The striker is the struck
// object's last attacker, or else the nearest figure of the other side. A
// throw (the player's held enemy struck) is the hold's rule.
faults blows_behind_their_striker(const fields& f, const synthetic::rom_builder& rom,
                                  const std::vector<uint16_t>& palette, const figure_rules& rules) {
    faults out;
    std::vector<uint32_t> all = figure_objects();
    const std::vector<uint32_t> effects = effect_objects();
    all.insert(all.end(), effects.begin(), effects.end());
    for (const struck_at& b : blows_landed(f, rules)) {
        placed struck{}, striker{};
        if (place_at(f, rom, palette, b.struck, b.frame, struck) != shows::figure) continue;
        std::string who;
        if (!striker_at(f, rom, palette, all, b.struck, struck, b.frame, striker, who)) continue;
        const uint32_t s = striker.object;
        if (is_player(s)) {
            const uint64_t st = f.at(s + ob::state, b.frame);
            if (st >= player_state::grab_hold && st <= player_state::grab_end &&
                uint32_t(f.at(s + player_record::held_object, b.frame)) == b.struck)
                continue;
        }
        const int d = gap(striker, struck, rules.reach);
        if (d > rules.reach) continue;
        bool thrown = false;
        for (uint32_t a : all)
            for (uint64_t k : {b.frame, b.frame - 1}) {
                placed q{};
                if (thrown || a == s || a == b.struck || (kHigh | uint32_t(f.at(a + ob::owner, k))) != s)
                    continue;
                const shows what = place_at(f, rom, palette, a, k, q, true);
                thrown = what != shows::nothing && what != shows::no_figure &&
                         (q.o.colour & 0xFFF0) != kBurstGroup && gap(q, struck, rules.reach) < d;
            }
        if (thrown) continue;
        // The box tests read the bodies as the frames before listed them:
        // behind in the frame of the blow and in the two before.
        // Level: within 2 pixels.
        bool behind = true;
        int dx = 0;
        for (uint64_t k = b.frame - 2; k <= b.frame && behind; ++k) {
            dx = s16(f.at(b.struck + ob::screen_x, k)) - s16(f.at(s + ob::screen_x, k));
            behind = faces_right(f, s, k) ? dx < -2 : dx > 2;
        }
        const bool right = faces_right(f, s, b.frame);
        if (!behind) continue;
        char t[220];
        std::snprintf(
            t, sizeof t, "frame %llu: %s at %s, facing %s, struck %s at %s, its middle %d pixels behind",
            static_cast<unsigned long long>(b.frame), name(s).c_str(), at_place(striker).c_str(),
            right ? "right" : "left", name(b.struck).c_str(), at_place(struck).c_str(), std::abs(dx));
        out.add(t);
    }
    return out;
}

// A held enemy never stands inside its player, from either side: as the
// hold starts its middle stands on the side the player faces, and from the
// grab to the end of the throw (states grab_hold to grab_end) at least
// `held_apart` pixels from the player's middle, whichever way the player
// turns; and once let go or thrown, for as long as neither moves (at most
// a second), the two middles stay that far apart: no enemy is left inside
// its player.
faults held_inside_their_player(const whole_run::outcome& out, const fields& f, const figure_rules& rules) {
    faults inside;
    uint64_t last = 0;
    for (const auto& c : out.changes) last = std::max(last, c.frame);
    auto x_of = [&](uint32_t a, uint64_t frame) { return s16(f.at(a + ob::screen_x, frame)); };
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const uint32_t pr = var::player_records + 0x100 * slot;
        const auto changes = std::find_if(out.changes.begin(), out.changes.end(),
                                          [&](const auto& c) { return c.address == pr + ob::state; });
        if (changes == out.changes.end()) continue;
        bool before = false;
        uint32_t left = 0;  // the enemy let go or thrown, while it stays
        uint64_t left_at = 0;
        for (uint64_t frame = changes->frame; frame <= last; ++frame) {
            const uint64_t st = f.at(pr + ob::state, frame);
            const bool now = st >= player_state::grab_hold && st <= player_state::grab_end;
            const uint32_t e = uint32_t(f.at(pr + player_record::held_object, frame));
            const bool held = now && e >= var::objects_128 && in_pool128(e);
            char u[200];
            if (held && rules.judges(frame)) {
                const int dx = x_of(e, frame) - x_of(pr, frame);
                if (!before && (faces_right(f, pr, frame) ? dx < 0 : dx > 0)) {
                    std::snprintf(u, sizeof u, "frame %llu: %s grabs %s %d pixels behind it",
                                  (unsigned long long)frame, name(pr).c_str(), name(e).c_str(), std::abs(dx));
                    inside.add(u);
                } else if (std::abs(dx) < rules.held_apart) {
                    std::snprintf(u, sizeof u,
                                  "frame %llu: %s holds or throws %s with their middles %d pixels apart",
                                  (unsigned long long)frame, name(pr).c_str(), name(e).c_str(), std::abs(dx));
                    inside.add(u);
                }
            }
            if (held) left = e, left_at = frame;
            if (!held && left) {
                const bool still = f.at(left + ob::world_x, frame) == f.at(left + ob::world_x, left_at) &&
                                   f.at(pr + ob::world_x, frame) == f.at(pr + ob::world_x, left_at) &&
                                   frame <= left_at + 60;
                const int dx = x_of(left, frame) - x_of(pr, frame);
                if (!still) {
                    left = 0;
                } else if (rules.judges(frame) && std::abs(dx) < rules.held_apart) {
                    std::snprintf(u, sizeof u,
                                  "frame %llu: %s, let go or thrown, stands where it was held, its middle "
                                  "%d pixels from %s's",
                                  (unsigned long long)frame, name(left).c_str(), std::abs(dx),
                                  name(pr).c_str());
                    inside.add(u);
                }
            }
            before = held;
        }
    }
    return inside;
}

// A held enemy is held, not left standing off: from the grab to the throw's
// blow (states grab_hold and throw_swing) the holder's figure comes within
// `reach` pixels of the held enemy's, in every frame both show a figure. A
// grab that takes an enemy its arms do not reach holds it at arm's length
// and more, the player's hands closed on the air between them. One line a
// hold, its first and last frame out of reach and the widest gap.
faults held_out_of_reach(const fields& f, const synthetic::rom_builder& rom,
                         const std::vector<uint16_t>& palette, const figure_rules& rules, uint64_t last,
                         faults& skewered) {
    faults out;
    for (uint32_t slot = 0; slot < 4; ++slot) {
        const uint32_t pr = var::player_records + 0x100 * slot;
        uint64_t first = 0, until = 0;
        int widest = 0, frames = 0;
        uint32_t enemy = 0;
        auto flush = [&] {
            if (!frames) return;
            char u[220];
            std::snprintf(u, sizeof u,
                          "frames %llu to %llu (%d of them): %s holds %s with their nearest pixels %s px "
                          "apart, more than %d",
                          (unsigned long long)first, (unsigned long long)until, frames, name(pr).c_str(),
                          name(enemy).c_str(), widest > 24 ? "more than 24" : std::to_string(widest).c_str(),
                          rules.reach);
            out.add(u);
            frames = 0;
        };
        for (uint64_t frame = 1; frame <= last; ++frame) {
            const uint64_t st = f.at(pr + ob::state, frame);
            const uint32_t e = uint32_t(f.at(pr + player_record::held_object, frame));
            const bool held = st >= player_state::grab_hold && st <= player_state::throw_swing &&
                              e >= var::objects_128 && in_pool128(e);
            if (!held || e != enemy) flush();
            enemy = held ? e : 0;
            if (!held || !rules.judges(frame)) continue;
            placed a{}, b{};
            if (place_at(f, rom, palette, pr, frame, a) != shows::figure ||
                place_at(f, rom, palette, e, frame, b) != shows::figure)
                continue;
            const int d = gap(a, b, 24);
            // How far the holder's figure reaches on past the held one's far
            // side, the way the holder faces.
            int a_lo = 1 << 20, a_hi = -(1 << 20), b_lo = 1 << 20, b_hi = -(1 << 20);
            solid_columns(a, a_lo, a_hi);
            solid_columns(b, b_lo, b_hi);
            const int through = a.mirror ? a_hi - b_hi : b_lo - a_lo;
            if (through > rules.held_through) {
                char u[200];
                std::snprintf(u, sizeof u, "frame %llu: %s reaches %d px on through %s, past its far side",
                              (unsigned long long)frame, name(pr).c_str(), through, name(e).c_str());
                skewered.add(u);
            }
            if (d <= rules.reach) continue;
            if (!frames) first = frame;
            until = frame, ++frames, widest = std::max(widest, d);
        }
        flush();
    }
    return out;
}

// An enemy that walks up stops beside the player, not inside it: an enemy
// with a target slot (one that walks up to a player) on the ground that
// walked and then stops (its world place unchanged, touchable, not held)
// does not stop with its middle nearer than `stand_apart` pixels to its
// target player's, on the player's line (their depths within 8 pixels), and
// stand there `stand_frames` frames running. A struck enemy's stun, untouchable,
// is not a stop; a platform enemy pacing its segment has no target slot.
faults walkers_stopped_inside(const whole_run::outcome& out, const fields& f, const figure_rules& rules) {
    faults found;
    uint64_t last = 0;
    for (const auto& c : out.changes) last = std::max(last, c.frame);
    std::vector<uint32_t> players;
    for (uint32_t a : figure_objects())
        if (is_player(a)) players.push_back(a);
    for (uint32_t a : figure_objects()) {
        if (is_player(a)) continue;
        // The frames in which the enemy's place changed.
        std::vector<uint64_t> moved;
        for (uint32_t field : {ob::world_x, ob::world_y}) {
            const auto& v = f.of(a + field);
            for (size_t i = 1; i < v.size(); ++i) moved.push_back(v[i].first);
        }
        std::sort(moved.begin(), moved.end());
        moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
        stretch st;
        for (size_t i = 1; i < moved.size(); ++i) {
            // It walked (moved in two frames running), then stood until its
            // next move or the run's end.
            if (moved[i] != moved[i - 1] + 1) continue;
            const uint64_t from = moved[i] + 1, to = i + 1 < moved.size() ? moved[i + 1] - 1 : last;
            if (to + 1 < from + uint64_t(rules.stand_frames)) continue;
            // The frames from the stop's first on in which it stands inside
            // a player: a stop inside lasts as long as the stop. (A player
            // that walks into an enemy standing beside it makes no stop of
            // the enemy's inside it.)
            std::vector<std::pair<uint64_t, std::string>> inside;
            for (uint64_t frame = from; frame <= to; ++frame) {
                const uint64_t flags = f.at(a + ob::flags, frame);
                std::string now;
                if (rules.judges(frame) && ((flags >> object_flag::alive) & 1) && f.in_use(a, frame) &&
                    !((flags >> object_flag::intangible) & 1) && !((flags >> object_flag::held) & 1) &&
                    s16(f.at(a + ob::height, frame)) == 0 && f.at(a + ob::target_slot, frame) < 0x80)
                    for (uint32_t p : players) {
                        if (!((f.at(p + ob::flags, frame) >> object_flag::alive) & 1) ||
                            (kHigh | uint32_t(f.at(a + ob::target_player, frame))) != p)
                            continue;
                        const int dx = s16(f.at(a + ob::world_x, frame)) - s16(f.at(p + ob::world_x, frame));
                        const int dy = s16(f.at(a + ob::world_y, frame)) - s16(f.at(p + ob::world_y, frame));
                        if (std::abs(dx) >= 4 * rules.stand_apart || std::abs(dy) >= 32) continue;
                        char t[160];
                        std::snprintf(t, sizeof t,
                                      "%s walked up and stands still with its middle %d pixels from %s's",
                                      name(a).c_str(), std::abs(dx) / 4, name(p).c_str());
                        now = t;
                    }
                if (now.empty()) break;
                inside.push_back({frame, now});
            }
            if (inside.size() >= size_t(rules.stand_frames))
                for (const auto& [frame, what] : inside) st.step(found, frame, frame, what);
        }
        st.close(found);
    }
    return found;
}

// Landings: a figure that comes down from the air (its height falls to 0)
// does not land inside a figure of the other side standing still on the
// ground on its line (depths within 8 pixels): their middles at least
// `stand_apart` pixels apart.
faults landed_inside(const fields& f, const figure_rules& rules) {
    faults found;
    const std::vector<uint32_t> all = figure_objects();
    auto alive = [&f](uint32_t a, uint64_t frame) {
        return ((f.at(a + ob::flags, frame) >> object_flag::alive) & 1) && f.in_use(a, frame);
    };
    for (uint32_t a : all) {
        const auto& height = f.of(a + ob::height);
        for (size_t i = 1; i < height.size(); ++i) {
            const uint64_t frame = height[i].first;
            if (!rules.judges(frame) || s16(height[i].second) != 0 || s16(height[i - 1].second) == 0 ||
                !alive(a, frame))
                continue;
            for (uint32_t b : all) {
                // One that walks on through the lander, as an enemy walks
                // through a player to its stand, is passing, not stood on.
                const bool walking = f.at(b + ob::world_x, frame) != f.at(b + ob::world_x, frame - 1) ||
                                     f.at(b + ob::world_y, frame) != f.at(b + ob::world_y, frame - 1);
                if (is_player(a) == is_player(b) || !alive(b, frame) || walking ||
                    s16(f.at(b + ob::height, frame)) != 0)
                    continue;
                const int dx = s16(f.at(a + ob::world_x, frame)) - s16(f.at(b + ob::world_x, frame));
                const int dy = s16(f.at(a + ob::world_y, frame)) - s16(f.at(b + ob::world_y, frame));
                if (std::abs(dx) >= 4 * rules.stand_apart || std::abs(dy) >= 32) continue;
                char t[160];
                std::snprintf(t, sizeof t, "frame %llu: %s lands with its middle %d pixels from %s's",
                              static_cast<unsigned long long>(frame), name(a).c_str(), std::abs(dx) / 4,
                              name(b).c_str());
                found.add(t);
            }
        }
    }
    return found;
}

// Players one inside the other: two players' figures on the ground, both
// shown, whose middles stand fewer than `inside_across` pixels apart and
// whose feet fewer than `inside_depth` rows apart, more than
// `inside_frames` frames, in which the two are seen so (a frame in which
// either blinks out, not shown, neither counts nor ends the stretch; one
// that shows them apart, or either off its feet, ends it). Two figures a
// few rows apart show one body, or one figure's legs hidden behind the
// other's; one walking past another crosses in a few frames.
faults players_inside_each_other(const fields& f, const synthetic::rom_builder& rom,
                                 const std::vector<uint16_t>& palette, const figure_rules& rules,
                                 uint64_t last) {
    faults found;
    std::vector<uint32_t> players;
    for (uint32_t a : figure_objects())
        if (is_player(a)) players.push_back(a);
    for (size_t i = 0; i < players.size(); ++i)
        for (size_t j = i + 1; j < players.size(); ++j) {
            const uint32_t a = players[i], b = players[j];
            // The frames in which something the check reads of either changed.
            std::vector<uint64_t> when = moments(f, a);
            const std::vector<uint64_t> more = moments(f, b);
            when.insert(when.end(), more.begin(), more.end());
            std::sort(when.begin(), when.end());
            when.erase(std::unique(when.begin(), when.end()), when.end());
            uint64_t first = 0, seen = 0;
            std::string what;
            int widest_across = 0, widest_depth = 0;
            auto close = [&](uint64_t end) {
                if (seen > uint64_t(rules.inside_frames)) {
                    char t[240];
                    std::snprintf(t, sizeof t,
                                  "frames %llu-%llu (%llu of them seen): %s stand one inside the other, "
                                  "their middles within %d px and their feet within %d rows of each other",
                                  static_cast<unsigned long long>(first),
                                  static_cast<unsigned long long>(end), static_cast<unsigned long long>(seen),
                                  what.c_str(), widest_across, widest_depth);
                    found.add(t);
                }
                seen = 0;
                widest_across = widest_depth = 0;
            };
            uint64_t end = 0;
            for (size_t k = 0; k < when.size(); ++k) {
                const uint64_t frame = when[k], next = k + 1 < when.size() ? when[k + 1] : last + 1;
                if (!rules.judges(frame)) {
                    if (seen) close(end);
                    continue;
                }
                placed p{}, q{};
                const bool shown_a = place_at(f, rom, palette, a, frame, p) == shows::figure,
                           shown_b = place_at(f, rom, palette, b, frame, q) == shows::figure;
                auto on_feet = [&](uint32_t x) {
                    return ((f.at(x + ob::flags, frame) >> object_flag::alive) & 1) &&
                           s16(f.at(x + ob::height, frame)) == 0;
                };
                if (!on_feet(a) || !on_feet(b)) {
                    if (seen) close(end);
                    continue;
                }
                if (!shown_a || !shown_b) continue;  // one blinks out: the stretch goes on
                const int across = std::abs(p.x - q.x), depth = std::abs(p.feet - q.feet);
                if (across >= rules.inside_across || depth >= rules.inside_depth) {
                    if (seen) close(end);
                    continue;
                }
                if (!seen) {
                    first = frame;
                    char t[96];
                    std::snprintf(t, sizeof t, "%s at %s and %s at %s", name(a).c_str(), at_place(p).c_str(),
                                  name(b).c_str(), at_place(q).c_str());
                    what = t;
                }
                seen += next - frame;
                end = next - 1;
                widest_across = std::max(widest_across, across);
                widest_depth = std::max(widest_depth, depth);
            }
            if (seen) close(end);
        }
    return found;
}

void watch_figures(whole_run::options& o) {
    watch(o, figure_objects());
    auto add = [&o](uint32_t address, int bytes) {
        if (std::none_of(o.watch.begin(), o.watch.end(), [&](const auto& w) { return w.first == address; }))
            o.watch.push_back({address, bytes});
    };
    for (uint32_t a : figure_objects()) {
        add(a + ob::routine, 4);
        add(a + ob::energy, 2);
        add(a + ob::last_attacker, 2);
        add(a + ob::owner, 2);
        add(a + ob::state, 1);
        add(a + ob::world_x, 2);
        add(a + ob::world_y, 2);
        add(a + ob::target_slot, 1);
        add(a + ob::target_player, 2);
    }
    for (uint32_t a : effect_objects()) {
        add(a + ob::flags, 2);
        add(a + ob::screen_x, 2);
        add(a + ob::screen_y, 2);
        add(a + ob::height, 2);
        add(a + ob::frame, 4);
        add(a + ob::anim_mode, 1);
        add(a + ob::owner, 2);
    }
    for (uint32_t slot = 0; slot < 4; ++slot)
        add(var::player_records + 0x100 * slot + player_record::held_object, 4);
    // What the strides rules read: the figures' world places, the players'
    // held inputs, the demo's newest sample and whether the demo plays.
    for (uint32_t a : figure_objects()) {
        add(a + ob::world_x, 2);
        add(a + ob::world_y, 2);
    }
    for (uint32_t slot = 0; slot < 4; ++slot) add(var::player_held + slot, 1);
    add(var::demo_inputs, 4);
    add(var::game_flags, 4);
    add(var::camera_pointer, 4);
    for (uint32_t c = 0; c < 4; ++c) add(var::camera_records + c * camera_record::size + camera_record::y, 2);
}

namespace {

// The judged stretches whose pictures skip frames: from the first picture
// that shows a frame of the stretch to the last, every frame's picture must
// be there (a figure that vanishes or is drawn twice for a frame or two is
// found only in the picture of that frame).
faults sampled_stretches(const whole_run::outcome& out, const figure_rules& rules) {
    faults sampled;
    for (const auto& [from, to] : rules.judged) {
        if (from > to) continue;
        const uint64_t last_shown = to > UINT64_MAX - kShownAfter ? UINT64_MAX : to + kShownAfter;
        const auto first = out.pictures.lower_bound(from + kShownAfter);
        const auto end = out.pictures.upper_bound(last_shown);
        if (first == end) continue;
        uint64_t expected = first->first;
        for (auto it = first; it != end; ++it, ++expected) {
            if (it->first == expected) continue;
            const auto pictured = std::distance(first, end);
            const uint64_t last = std::prev(end)->first;
            sampled.add("the stretch from frame " + std::to_string(from) + " to " +
                        (to == UINT64_MAX ? std::string("the end") : std::to_string(to)) + ": " +
                        std::to_string(pictured) + " pictures of the " +
                        std::to_string(last - first->first + 1) + " frames from " +
                        std::to_string(first->first) + " to " + std::to_string(last) +
                        ", the first missing " + std::to_string(expected));
            break;
        }
    }
    return sampled;
}

}  // namespace

std::string figures_hold(const whole_run::outcome& out, const figure_rules& rules, figure_count* count) {
    figure_count counted;
    const synthetic::rom_builder& rom = synthetic::synthetic_set();
    const std::vector<uint16_t> palette = stage_palette(rom);
    const fields f(out);
    std::vector<uint32_t> all = figure_objects();
    const std::vector<uint32_t> effects = effect_objects();
    all.insert(all.end(), effects.begin(), effects.end());
    faults unseen, doubled, off_floor, floating, afar, astray, unburst, upside_down, glided;
    int& figures_seen = counted.figures_seen;
    int blows = 0;

    // Every picture: each figure listed and not hidden (an afterimage among
    // them) shows, most of it in its own colours, unless the blow it reacts
    // to in that frame flashes over it; and nowhere beside it do its
    // colours show again.
    for (const auto& [frame, picture] : out.pictures) {
        if (frame <= kShownAfter || !rules.judges(frame - kShownAfter)) continue;
        const uint64_t listed = frame - kShownAfter;
        std::vector<placed> shown;
        std::vector<placed> figures;
        for (uint32_t a : all) {
            placed p{};
            const shows what = place_at(f, rom, palette, a, listed, p);
            if (what == shows::figure || what == shows::afterimage) figures.push_back(p);
            if (what == shows::figure || what == shows::afterimage || what == shows::other)
                shown.push_back(std::move(p));
        }
        auto covered_by_other = [&](int x, int y, uint32_t self) {
            for (const placed& q : shown)
                if (q.object != self && q.pen(x, y)) return true;
            return false;
        };
        // The colours the scenery shows: those of pixels far from every
        // object listed.
        std::vector<uint8_t> near(size_t(picture.width * picture.height), 0);
        for (const placed& q : shown)
            for (int y = std::max(q.y0 - kBeside, 0);
                 y < std::min(q.y0 + q.o.height + kBeside, picture.height); ++y)
                for (int x = std::max(q.x0 - kBeside, 0);
                     x < std::min(q.x0 + q.o.width + kBeside, picture.width); ++x)
                    near[size_t(y * picture.width + x)] = 1;
        // Of the figures' colours, those the scenery shows too (ascending):
        // only they are looked for, and a run of one colour along a row is
        // looked up once.
        std::vector<uint32_t> wanted;
        for (const placed& p : figures)
            for (uint8_t pen = 1; pen < 16; ++pen) wanted.push_back(p.colours[pen]);
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        std::vector<uint8_t> in_scenery(wanted.size(), 0);
        for (int y = 0; y < picture.height; ++y) {
            uint32_t last = 0;
            bool looked = false;
            for (int x = 0; x < picture.width; ++x) {
                if (near[size_t(y * picture.width + x)]) continue;
                const uint32_t c = picture.at(x, y);
                if (looked && c == last) continue;
                last = c;
                looked = true;
                const auto it = std::lower_bound(wanted.begin(), wanted.end(), c);
                if (it != wanted.end() && *it == c) in_scenery[size_t(it - wanted.begin())] = 1;
            }
        }
        std::vector<uint32_t> scenery;
        for (size_t i = 0; i < wanted.size(); ++i)
            if (in_scenery[i]) scenery.push_back(wanted[i]);

        const pillars pillar(picture);
        for (const placed& p : figures) {
            int solid = 0, own = 0, all_solid = 0;
            for (int y = std::max(p.y0, 0); y < std::min(p.y0 + p.o.height, picture.height); ++y)
                for (int x = std::max(p.x0, 0); x < std::min(p.x0 + p.o.width, picture.width); ++x)
                    if (const uint8_t pen = p.pen(x, y)) {
                        ++all_solid;
                        if (covered_by_other(x, y, p.object)) continue;
                        if (pillar.covers(picture, x, y, p.colours[pen]) || rules.text_covers(frame, x, y))
                            continue;
                        ++solid;
                        own += picture.at(x, y) == p.colours[pen];
                    }
            if (all_solid == 0) continue;  // off the picture
            ++figures_seen;
            if (solid >= rules.least_pixels && own * 100 < solid * rules.shown_percent &&
                !(reacts_to_blow(f, p.object, listed) && flashed_over(picture, p, shown))) {
                char t[200];
                std::snprintf(t, sizeof t,
                              "frame %llu: %s at %s, frame %06X: %d of its %d pixels in the picture show its "
                              "colours",
                              static_cast<unsigned long long>(frame), name(p.object).c_str(),
                              at_place(p).c_str(), unsigned(f.at(p.object + ob::frame, listed)), own, solid);
                unseen.add(t);
            }
            // Drawn once: the figure's own colours (those the scenery does not
            // show) beside it, where no object's outline lies.
            std::vector<uint32_t> colours;
            for (uint8_t pen = 1; pen < 16; ++pen)
                if (!std::binary_search(scenery.begin(), scenery.end(), p.colours[pen]))
                    colours.push_back(p.colours[pen]);
            int strays = 0;
            const int w = p.o.width, h = p.o.height;
            for (int y = std::max(p.y0 - h / 2, 0); y < std::min(p.y0 + h + h / 2, picture.height); ++y)
                for (int x = std::max(p.x0 - kBeside, 0); x < std::min(p.x0 + w + kBeside, picture.width);
                     ++x) {
                    const uint32_t c = picture.at(x, y);
                    if (std::find(colours.begin(), colours.end(), c) == colours.end()) continue;
                    bool inside = rules.text_covers(frame, x, y);
                    for (const placed& q : shown) inside = inside || q.pen(x, y);
                    strays += !inside;
                }
            if (strays > std::max(rules.least_pixels, all_solid / 5)) {
                char t[200];
                std::snprintf(t, sizeof t,
                              "frame %llu: %s at %s: %d pixels of its colours beside it, outside every "
                              "figure (it has %d)",
                              static_cast<unsigned long long>(frame), name(p.object).c_str(),
                              at_place(p).c_str(), strays, all_solid);
                doubled.add(t);
            }
        }
    }

    // Every frame: no object but the figure's own shows a figure's picture
    // where no figure stands with it (an object that is not alive showing a
    // figure exactly over one that is adds nothing a person sees; an
    // afterimage is a figure of its own).
    for (uint32_t a : all) {
        if (is_player(a)) continue;
        judge_moments(f, a, rules, doubled, [&](uint64_t frame) {
            placed p{};
            if (place_at(f, rom, palette, a, frame, p) != shows::copy || p.x0 + p.o.width <= 0 ||
                p.x0 >= rules.screen_width || p.y0 + p.o.height <= 0 || p.y0 >= rules.floor_bottom)
                return std::string();
            for (uint32_t b : figure_objects()) {
                placed q{};
                if (b != a && place_at(f, rom, palette, b, frame, q) == shows::figure && q.x0 == p.x0 &&
                    q.y0 == p.y0 && q.o.px == p.o.px && q.mirror == p.mirror && q.o.colour == p.o.colour)
                    return std::string();
            }
            char t[200];
            std::snprintf(t, sizeof t,
                          "%s, not alive, shows a figure's picture (colour group %03X) at %s where no "
                          "figure stands: a figure drawn again",
                          name(a).c_str(), unsigned(p.o.colour & 0xFFF0), at_place(p).c_str());
            return std::string(t);
        });
    }

    // Every frame: each figure the game lists and does not hide shows a
    // picture of the set.
    for (uint32_t a : figure_objects())
        judge_moments(f, a, rules, unseen, [&](uint64_t frame) {
            placed p{};
            if (place_at(f, rom, palette, a, frame, p) != shows::no_figure || !lists_a_figure(f, a, frame))
                return std::string();
            char t[160];
            std::snprintf(t, sizeof t, "%s, listed at (%d, %d), shows frame %06X: no picture of the set",
                          name(a).c_str(), s16(f.at(a + ob::screen_x, frame)),
                          s16(f.at(a + ob::screen_y, frame)), unsigned(f.at(a + ob::frame, frame)));
            return std::string(t);
        });

    // Every frame: each figure on the ground, its feet on the screen, has
    // them on the floor.
    if (rules.floor_top >= 0)
        for (uint32_t a : figure_objects())
            judge_moments(f, a, rules, off_floor, [&](uint64_t frame) {
                placed p{};
                if (place_at(f, rom, palette, a, frame, p) != shows::figure || !p.ground || p.flung ||
                    p.x < 0 || p.x >= rules.screen_width || p.feet < 0)
                    return std::string();
                const uint32_t camera = uint32_t(f.at(var::camera_pointer, frame));
                const int top = rules.floor_top - (s16(f.at(camera + camera_record::y, frame)) >> 2);
                if (p.feet >= top && p.feet < rules.floor_bottom) return std::string();
                return name(a) + " stands with its feet at " + at_place(p) + ", off the floor (rows " +
                       std::to_string(top) + "-" + std::to_string(rules.floor_bottom - 1) + ")";
            });

    // Every frame: each figure on the ground shows a picture that stands on
    // its feet, its lowest pixels on its ground point, not hanging above it
    // (but in the frame it leaves the ground: a jump's first picture).
    for (uint32_t a : figure_objects())
        judge_moments(f, a, rules, floating, [&](uint64_t frame) {
            placed p{};
            if (place_at(f, rom, palette, a, frame, p) != shows::figure || !p.ground || p.flung ||
                p.upside_down || p.x < 0 || p.x >= rules.screen_width ||
                s16(f.at(a + ob::height, frame + 1)) != 0)
                return std::string();
            const int lift = p.o.lift();
            if (lift <= rules.float_above) return std::string();
            char t[200];
            std::snprintf(t, sizeof t, "%s on the ground at %s: its lowest pixels %d px above its feet",
                          name(a).c_str(), at_place(p).c_str(), lift);
            return std::string(t);
        });

    // Every blow that landed: the striker's figure meets the struck one.
    std::vector<blow> landed;
    for (uint32_t a : figure_objects()) {
        const auto& energy = f.of(a + ob::energy);
        for (size_t i = 1; i < energy.size(); ++i) {
            const uint64_t frame = energy[i].first;
            if (!rules.judges(frame)) continue;
            if (s16(energy[i].second) >= s16(energy[i - 1].second)) continue;
            // A player loses energy to time and pays it for a throw too; a
            // blow makes it untouchable at once.
            if (is_player(a)) {
                // Time takes a point at a time; no blow takes so little.
                if (s16(energy[i - 1].second) - s16(energy[i].second) == 1) continue;
                bool struck = false;
                for (uint64_t k = frame; k <= frame + 2; ++k)
                    struck = struck || ((f.at(a + ob::flags, k) >> object_flag::intangible) & 1);
                if (!struck || ((f.at(a + ob::flags, frame - 1) >> object_flag::intangible) & 1)) continue;
            }
            landed.push_back({frame, a});
        }
    }
    for (const blow& b : landed) {
        placed struck{};
        if (place_at(f, rom, palette, b.struck, b.frame, struck) != shows::figure) continue;
        placed striker{};
        std::string who;
        const bool known = striker_at(f, rom, palette, all, b.struck, struck, b.frame, striker, who);
        ++blows;
        if (!known) {
            astray.add("frame " + std::to_string(b.frame) + ": a blow on " + name(b.struck) + " at " +
                       at_place(struck) + " by no figure");
            continue;
        }
        // What the striker threw strikes for it: an object it owns, where it
        // stood in the frame of the blow or the one before (a missile may
        // be gone by the end of the frame it strikes in). A thrown object
        // may clear its listed bit again in the frame that listed it (the
        // imp's does, before its box test), so it is taken as shown.
        int d = gap(striker, struck, rules.reach);
        for (uint32_t a : all)
            for (uint64_t k : {b.frame, b.frame - 1}) {
                placed q{};
                if (d <= rules.reach || a == striker.object || a == b.struck ||
                    (kHigh | uint32_t(f.at(a + ob::owner, k))) != striker.object)
                    continue;
                const shows what = place_at(f, rom, palette, a, k, q, true);
                if (what != shows::nothing && what != shows::no_figure &&
                    (q.o.colour & 0xFFF0) != kBurstGroup)
                    d = std::min(d, gap(q, struck, rules.reach));
            }
        if (d > rules.reach) {
            const int apart =
                std::max(0, std::max(striker.x0, struck.x0) -
                                std::min(striker.x0 + striker.o.width, struck.x0 + struck.o.width));
            const int solid_gap = gap(striker, struck, 24);
            afar.add("frame " + std::to_string(b.frame) + ": " + who + " at " + at_place(striker) +
                     " struck " + name(b.struck) + " at " + at_place(struck) + ": their nearest pixels " +
                     (solid_gap > 24 ? std::string("more than 24") : std::to_string(solid_gap)) +
                     " px apart (their boxes " + std::to_string(apart) + " px), more than " +
                     std::to_string(rules.reach));
        }
    }

    judge_bursts(f, rom, palette, all, landed, rules, astray, unburst, counted);
    judge_upright(f, rom, palette, rules, upside_down);

    const faults inside = held_inside_their_player(out, f, rules);
    uint64_t last = 0;
    for (const auto& c : out.changes) last = std::max(last, c.frame);
    faults skewered;
    const faults unreached = held_out_of_reach(f, rom, palette, rules, last, skewered);
    const faults behind = blows_behind_their_striker(f, rom, palette, rules);
    const faults stopped_inside = walkers_stopped_inside(out, f, rules);
    const faults landed_on = landed_inside(f, rules);
    const faults players_inside = players_inside_each_other(f, rom, palette, rules, last);

    std::string failed;
    auto say = [&failed](const faults& x, const char* what) {
        if (x.count) failed += std::to_string(x.count) + " " + what + ":" + x.lines + "\n";
    };
    say(sampled_stretches(out, rules), "judged stretches not pictured every frame");
    say(unseen, "figures listed and not shown");
    say(doubled, "figures drawn more than once");
    say(off_floor, "stretches of a figure on the ground off the floor");
    say(floating, "stretches of a figure on the ground hanging above it");
    say(afar, "blows landed from afar");
    say(astray, "bursts off the figure struck");
    say(unburst, "blows that showed no burst");
    say(upside_down, "stretches of a figure upside down");
    judge_strides(f, rom, palette, rules, glided);
    say(glided, "stretches of a figure gliding along the floor in one picture");
    faults on_the_spot;
    judge_spots(f, rom, palette, rules, on_the_spot);
    say(on_the_spot, "stretches of a player striding on the spot");
    say(inside, "frames of an enemy held behind or inside its player");
    say(unreached, "holds of an enemy out of its player's reach");
    say(skewered, "frames of a hold whose arm reaches on through the enemy held");
    say(behind, "blows landed behind their striker");
    say(stopped_inside, "stretches of an enemy stopped inside a player");
    say(landed_on, "landings inside a figure of the other side");
    say(players_inside, "stretches of two players standing one inside the other");
    if (figures_seen == 0) failed += "no figure was seen in any picture\n";
    if (rules.must_strike && blows == 0) failed += "no blow landed\n";
    if (rules.must_strike && counted.bursts == 0) failed += "no burst showed\n";
    if (count) *count = counted;
    return failed;
}

int burst_pixels(const picture_text::picture& p, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) n += burst_white(p.at(x, y));
    return n;
}

burst_seen burst_over(const whole_run::outcome& out, uint32_t struck, uint64_t from, uint64_t to) {
    burst_seen seen;
    // A run may watch the screen place as one word, x in its low half.
    const bool y_apart = std::any_of(out.changes.begin(), out.changes.end(),
                                     [&](const auto& c) { return c.address == struck + ob::screen_y; });
    for (auto it = out.pictures.lower_bound(from); it != out.pictures.end() && it->first <= to; ++it) {
        const auto& [frame, p] = *it;
        const uint64_t place = out.value_at(struck + ob::screen_x, frame - kShownAfter);
        const int x = s16(place);
        const int y =
            y_apart ? s16(out.value_at(struck + ob::screen_y, frame - kShownAfter)) : s16(place >> 16);
        const int all = burst_pixels(p, 0, 0, p.width, p.height);
        if (all < 30) continue;
        ++seen.pictures;
        const int on = burst_pixels(p, x - 12, y - 40, x + 12, y);
        int columns = 0;
        for (int c = x - 4; c < x + 4; ++c) columns += burst_pixels(p, c, y - 40, c + 1, y) > 0;
        if (3 * on >= all && columns >= 6) continue;
        char t[200];
        std::snprintf(t, sizeof t,
                      "frame %llu: %d of the burst's %d pixels on %s at (%d, %d), %d of the 8 columns round "
                      "its middle\n",
                      static_cast<unsigned long long>(frame), on, all, name(struck).c_str(), x, y, columns);
        seen.faults += t;
    }
    return seen;
}

std::string walks_in_on_the_floor(const whole_run::outcome& out, uint32_t enemy, uint64_t from, uint64_t to) {
    std::string wrong;
    uint64_t first_seen = 0;
    for (uint64_t f = from + 1; f < to; ++f) {
        const int x = s16(out.value_at(enemy + ob::screen_x, f)),
                  y = s16(out.value_at(enemy + ob::screen_y, f));
        if (x < -12 || x >= 320 + 12) continue;  // out of sight
        if (!first_seen) {
            first_seen = f;
            if (x > 12)
                wrong += "it comes into sight at x " + std::to_string(x) + " in frame " + std::to_string(f) +
                         ", not across the left edge; ";
        }
        if (y < kFloorTop || y >= kFloorBottom)
            return wrong + "its feet at (" + std::to_string(x) + ", " + std::to_string(y) + ") in frame " +
                   std::to_string(f) + ", off the floor";
    }
    if (!first_seen) wrong += "it never came into sight";
    return wrong;
}

std::string listed(const whole_run::outcome& out, uint64_t frame) {
    const synthetic::rom_builder& rom = synthetic::synthetic_set();
    const std::vector<uint16_t> palette = stage_palette(rom);
    const fields f(out);
    std::vector<uint32_t> all = figure_objects();
    const std::vector<uint32_t> effects = effect_objects();
    all.insert(all.end(), effects.begin(), effects.end());
    std::string s;
    for (uint32_t a : all) {
        placed p{};
        const shows what = place_at(f, rom, palette, a, frame, p);
        if (what == shows::nothing) continue;
        char t[200];
        std::snprintf(t, sizeof t, "%s%s at (%d, %d) height %d, flags %04X, frame %06X: %s",
                      s.empty() ? "" : "\n", name(a).c_str(), s16(f.at(a + ob::screen_x, frame)),
                      s16(f.at(a + ob::screen_y, frame)), s16(f.at(a + ob::height, frame)),
                      unsigned(f.at(a + ob::flags, frame)), unsigned(f.at(a + ob::frame, frame)),
                      what == shows::no_figure    ? "no picture of the set"
                      : what == shows::figure     ? "a figure"
                      : what == shows::afterimage ? "an afterimage"
                                                  : "another picture");
        s += t;
        if (what != shows::no_figure) {
            std::snprintf(t, sizeof t, ", colour group %03X, %dx%d from (%d, %d)",
                          unsigned(p.o.colour & 0xFFF0), p.o.width, p.o.height, p.x0, p.y0);
            s += t;
        }
    }
    return s;
}

}  // namespace figure_depth
