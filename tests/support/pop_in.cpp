#include "tests/support/pop_in.h"

#include <algorithm>

namespace pop_in {

namespace {

struct judged {
    int x, y;
    uint8_t layer;
    pixels::kind what;
};

// Where pixel x of row `r` reads the map: map row << 10 | map x.
uint32_t map_point(const row_walk& r, int x) { return r.map_y << 10 | r.map_x(x); }
// The map tile of a map point: tile row * 64 + column.
uint32_t tile_of(uint32_t at) { return (at >> 14) * 64 + (at >> 4 & 63); }

}  // namespace

void pixels::add(int x, int y, int layer, kind what) {
    (what == OFF_SCROLL ? off_scroll : what == RAISED ? raised : rewritten) += 1;
    layers |= 1u << layer;
    if (count++ == 0) {
        x0 = x1 = x;
        y0 = y1 = y;
    }
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
}

checker::checker() {
    const std::size_t points = std::size_t(kMapWidth) * kMapHeight;
    for (int k = 0; k < kLayers; ++k) {
        now_.stamp[k].assign(points, 0);
        now_.value[k].assign(points, 0);
        now_.shown_at[k].assign(points, 0);
        now_.top_at[k].assign(points, kNothing);
    }
}

verdict checker::settle() {
    verdict v;
    if (!holding_) return v;
    v.told = v.cut = true;
    v.cut_pixels = int(held_rewrites_.size());
    holding_ = false;
    held_rewrites_.clear();
    return v;
}

finding checker::next(const frame& f) {
    finding out;
    const std::size_t pixels = std::size_t(f.width) * std::size_t(f.height);
    tops_.resize(pixels);
    shown_.resize(pixels);
    // The drawn layers, front first.
    std::array<uint8_t, kLayers> order{};
    int drawn = 0;
    for (uint8_t k = 0; k < kLayers; ++k)
        if (f.layers[k].drawn) order[size_t(drawn++)] = k;
    for (int n = 1; n < drawn; ++n)
        for (int m = n; m > 0 && f.layers[order[size_t(m)]].key > f.layers[order[size_t(m - 1)]].key; --m)
            std::swap(order[size_t(m)], order[size_t(m - 1)]);

    // A frame that draws what the frame before drew, where it drew it, finds
    // nothing: only its judged pixels are counted, and the kept frame stays.
    const bool same = have_before_ && unchanged(f);
    std::vector<judged> seen;
    const uint8_t* cover = f.cover.empty() ? nullptr : f.cover.data();
    for (int y = 0; y < f.height; ++y) {
        // The drawn layers' rows, front first.
        std::array<const uint16_t*, kLayers> rows{};
        for (int n = 0; n < drawn; ++n) {
            const layer_frame& l = f.layers[order[size_t(n)]];
            rows[size_t(n)] = l.values + std::size_t(y) * std::size_t(l.pitch);
        }
        const std::size_t row_start = std::size_t(y) * std::size_t(f.width);
        for (int x = 0; x < f.width; ++x) {
            const std::size_t i = row_start + std::size_t(x);
            uint8_t top = kNothing, key = 0;
            uint16_t v = 0;
            for (int n = 0; n < drawn; ++n)
                if ((v = rows[size_t(n)][x])) {
                    top = order[size_t(n)];
                    key = f.layers[top].key;
                    break;
                }
            if (cover && cover[i] > key) top = kCover;
            if (!same) {
                tops_[i] = top;
                shown_[i] = v;
            }
            if (!have_before_ || top >= kLayers) continue;
            ++out.shown[top];
            if (!now_.drawn[top]) continue;
            if (same) {
                ++out.compared[top];
                continue;
            }
            const uint8_t k = top;
            const layer_frame& l = f.layers[k];
            const uint32_t at = map_point(l.rows[size_t(y)], x);
            if (now_.stamp[k][at] != now_.before) continue;  // it came in
            ++out.compared[k];
            const uint8_t was_top = now_.top_at[k][at];
            if (now_.value[k][at] != v) {
                const uint32_t tile = tile_of(at);
                seen.push_back(
                    {x, y, k,
                     l.entries[tile] == now_.entries[k][tile] ? pixels::OFF_SCROLL : pixels::REWRITTEN});
            } else if (was_top < kLayers && was_top != k && now_.keys[was_top] > now_.keys[k] &&
                       now_.shown_at[k][at] != v) {
                // Another tile layer stood in front of this one here: it
                // has scrolled away or been cleared if it still does, or
                // been switched off; this one was raised if it now stands
                // behind.
                const layer_frame& j = f.layers[was_top];
                if (j.drawn && j.key < l.key) seen.push_back({x, y, k, pixels::RAISED});
                // Still in front and see-through here, where its map point
                // showed a value a frame before and its entry is the same:
                // drawn off its map, not cleared.
                if (j.drawn && j.key > l.key) {
                    const uint32_t there = map_point(j.rows[size_t(y)], x);
                    const uint32_t tile = tile_of(there);
                    if (now_.stamp[was_top][there] == now_.before && now_.value[was_top][there] != 0 &&
                        j.entries[tile] == now_.entries[was_top][tile])
                        seen.push_back({x, y, was_top, pixels::OFF_SCROLL});
                }
            }
        }
    }

    if (same) {
        // The held frame's new screen stays.
        out.earlier = settle();
        return out;
    }
    // A held frame: the old screen came back if this frame, compared with
    // the frame before the held one, shows less than half rewritten.
    bool restored = false;
    if (holding_) {
        int compared = 0, rewritten = 0;
        count_against(f, held_, compared, rewritten);
        restored = compared > 0 && 2 * rewritten < compared;
        if (restored) {
            out.earlier.told = true;
            for (const auto& [x, y, layer] : held_rewrites_)
                out.earlier.found.add(x, y, layer, pixels::REWRITTEN);
            holding_ = false;
            held_rewrites_.clear();
        } else {
            out.earlier = settle();
        }
    }
    int compared = 0, rewritten = 0;
    for (int n : out.compared) compared += n;
    for (const judged& j : seen) rewritten += j.what == pixels::REWRITTEN;
    out.held = !restored && rewritten > 0 && 2 * rewritten >= compared;
    for (const judged& j : seen) {
        if (j.what == pixels::REWRITTEN && out.held)
            held_rewrites_.push_back({j.x, j.y, j.layer});
        else
            out.add(j.x, j.y, j.layer, j.what);
    }
    if (out.held) {
        held_ = now_;
        holding_ = true;
    }
    keep(f);
    return out;
}

void checker::count_against(const frame& f, const kept& k, int& compared, int& rewritten) const {
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(f.width) + std::size_t(x);
            const uint8_t top = tops_[i];
            if (top >= kLayers || !k.drawn[top]) continue;
            const uint32_t at = map_point(f.layers[top].rows[size_t(y)], x);
            if (k.stamp[top][at] != k.before) continue;
            ++compared;
            rewritten += k.value[top][at] != shown_[i] &&
                         f.layers[top].entries[tile_of(at)] != k.entries[top][tile_of(at)];
        }
}

void checker::keep(const frame& f) {
    const std::size_t pixels = std::size_t(f.width) * std::size_t(f.height);
    // This frame by map point, for the next: at 1:1 a row's points are one
    // run of the map row, in two pieces where it wraps.
    if (++now_.before == 0) {  // the stamps wrapped: start them again
        for (auto& s : now_.stamp) std::fill(s.begin(), s.end(), uint8_t{0});
        now_.before = 1;
    }
    for (uint8_t k = 0; k < kLayers; ++k) {
        const layer_frame& l = f.layers[k];
        now_.drawn[k] = l.drawn;
        now_.keys[k] = l.key;
        if (!l.drawn) continue;
        now_.entries[k] = l.entries;
        rows_[k] = l.rows;
        drawn_values_[k].resize(pixels);
        for (int y = 0; y < f.height; ++y)
            std::copy_n(l.values + std::size_t(y) * std::size_t(l.pitch), f.width,
                        drawn_values_[k].begin() + std::ptrdiff_t(y) * f.width);
        uint16_t *value = now_.value[k].data(), *shown = now_.shown_at[k].data();
        uint8_t *stamp = now_.stamp[k].data(), *top = now_.top_at[k].data();
        for (int y = 0; y < f.height; ++y) {
            const row_walk& r = l.rows[size_t(y)];
            const std::size_t row = std::size_t(r.map_y) << 10;
            const uint16_t* values = l.values + std::size_t(y) * std::size_t(l.pitch);
            const std::size_t i = std::size_t(y) * std::size_t(f.width);
            if (r.move == 1u << 20) {
                for (int x = 0; x < f.width;) {
                    const std::size_t at = row | r.map_x(x);
                    const int n = std::min(f.width - x, int(kMapWidth - (at & 0x3FF)));
                    std::fill_n(stamp + at, n, now_.before);
                    std::copy_n(values + x, n, value + at);
                    std::copy_n(shown_.data() + i + size_t(x), n, shown + at);
                    std::copy_n(tops_.data() + i + size_t(x), n, top + at);
                    x += n;
                }
                continue;
            }
            uint32_t position = r.position;
            for (int x = 0; x < f.width; ++x, position += r.move) {
                const std::size_t at = row | (position >> 20 & 0x3FF);
                stamp[at] = now_.before;
                value[at] = values[x];
                shown[at] = shown_[i + size_t(x)];
                top[at] = tops_[i + size_t(x)];
            }
        }
    }
    width_ = f.width;
    height_ = f.height;
    have_before_ = true;
}

bool checker::unchanged(const frame& f) const {
    if (f.width != width_ || f.height != height_) return false;
    for (uint8_t k = 0; k < kLayers; ++k) {
        const layer_frame& l = f.layers[k];
        if (l.drawn != now_.drawn[k] || l.key != now_.keys[k]) return false;
        if (!l.drawn) continue;
        for (int y = 0; y < f.height; ++y) {
            const row_walk &a = l.rows[size_t(y)], &b = rows_[k][size_t(y)];
            if (a.map_y != b.map_y || a.position != b.position || a.move != b.move ||
                !std::equal(l.values + std::size_t(y) * std::size_t(l.pitch),
                            l.values + std::size_t(y) * std::size_t(l.pitch) + std::size_t(f.width),
                            drawn_values_[k].begin() + std::ptrdiff_t(y) * f.width))
                return false;
        }
        if (l.entries != now_.entries[k]) return false;
    }
    return true;
}

}  // namespace pop_in
