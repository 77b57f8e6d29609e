#include "tests/support/pop_in.h"

#include <algorithm>

namespace pop_in {

namespace {

enum kind : uint8_t { OFF_SCROLL, RAISED, REWRITTEN };

struct judged {
    int x, y;
    uint8_t layer;
    kind what;
};

}  // namespace

checker::checker() {
    const std::size_t points = std::size_t(kMapWidth) * kMapHeight;
    for (int k = 0; k < kLayers; ++k) {
        stamp_[k].assign(points, 0);
        value_[k].assign(points, 0);
        shown_at_[k].assign(points, 0);
        top_at_[k].assign(points, kNothing);
    }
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
            if (!have_before_ || top >= kLayers || !drawn_[top]) continue;
            if (same) {
                ++out.compared[top];
                continue;
            }
            const uint8_t k = top;
            const layer_frame& l = f.layers[k];
            const row_walk& r = l.rows[size_t(y)];
            const uint32_t at = r.map_y << 10 | r.map_x(x);
            if (stamp_[k][at] != before_) continue;  // it came in
            ++out.compared[k];
            const uint8_t was_top = top_at_[k][at];
            if (value_[k][at] != v) {
                const uint32_t tile = (at >> 14) * 64 + (at >> 4 & 63);
                seen.push_back({x, y, k, l.entries[tile] == entries_[k][tile] ? OFF_SCROLL : REWRITTEN});
            } else if (was_top < kLayers && was_top != k && keys_[was_top] > keys_[k] &&
                       shown_at_[k][at] != v) {
                // Another tile layer stood in front of this one here: it
                // has scrolled away or been cleared if it still does, or
                // been switched off; this one was raised if it now stands
                // behind.
                const layer_frame& j = f.layers[was_top];
                if (j.drawn && j.key < l.key) seen.push_back({x, y, k, RAISED});
            }
        }
    }

    if (same) return out;
    int compared = 0, rewritten = 0;
    for (int n : out.compared) compared += n;
    for (const judged& j : seen) rewritten += j.what == REWRITTEN;
    const bool cut = rewritten > 0 && 2 * rewritten >= compared;
    for (const judged& j : seen) {
        if (j.what == REWRITTEN && cut) {
            ++out.cut_pixels;
            continue;
        }
        (j.what == OFF_SCROLL ? out.off_scroll : j.what == RAISED ? out.raised : out.rewritten) += 1;
        out.layers |= 1u << j.layer;
        if (out.count++ == 0) {
            out.x0 = out.x1 = j.x;
            out.y0 = out.y1 = j.y;
        }
        out.x0 = std::min(out.x0, j.x);
        out.x1 = std::max(out.x1, j.x);
        out.y0 = std::min(out.y0, j.y);
        out.y1 = std::max(out.y1, j.y);
    }

    // Keep this frame by map point for the next: at 1:1 a row's points are
    // one run of the map row, in two pieces where it wraps.
    if (++before_ == 0) {  // the stamps wrapped: start them again
        for (auto& s : stamp_) std::fill(s.begin(), s.end(), uint8_t{0});
        before_ = 1;
    }
    for (uint8_t k = 0; k < kLayers; ++k) {
        const layer_frame& l = f.layers[k];
        drawn_[k] = l.drawn;
        keys_[k] = l.key;
        if (!l.drawn) continue;
        entries_[k] = l.entries;
        rows_[k] = l.rows;
        drawn_values_[k].resize(pixels);
        for (int y = 0; y < f.height; ++y)
            std::copy_n(l.values + std::size_t(y) * std::size_t(l.pitch), f.width,
                        drawn_values_[k].begin() + std::ptrdiff_t(y) * f.width);
        uint16_t *value = value_[k].data(), *shown = shown_at_[k].data();
        uint8_t *stamp = stamp_[k].data(), *top = top_at_[k].data();
        for (int y = 0; y < f.height; ++y) {
            const row_walk& r = l.rows[size_t(y)];
            const std::size_t row = std::size_t(r.map_y) << 10;
            const uint16_t* values = l.values + std::size_t(y) * std::size_t(l.pitch);
            const std::size_t i = std::size_t(y) * std::size_t(f.width);
            if (r.move == 1u << 20) {
                for (int x = 0; x < f.width;) {
                    const std::size_t at = row | r.map_x(x);
                    const int n = std::min(f.width - x, int(kMapWidth - (at & 0x3FF)));
                    std::fill_n(stamp + at, n, before_);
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
                stamp[at] = before_;
                value[at] = values[x];
                shown[at] = shown_[i + size_t(x)];
                top[at] = tops_[i + size_t(x)];
            }
        }
    }
    width_ = f.width;
    height_ = f.height;
    have_before_ = true;
    return out;
}

bool checker::unchanged(const frame& f) const {
    if (f.width != width_ || f.height != height_) return false;
    for (uint8_t k = 0; k < kLayers; ++k) {
        const layer_frame& l = f.layers[k];
        if (l.drawn != drawn_[k] || l.key != keys_[k]) return false;
        if (!l.drawn) continue;
        for (int y = 0; y < f.height; ++y) {
            const row_walk &a = l.rows[size_t(y)], &b = rows_[k][size_t(y)];
            if (a.map_y != b.map_y || a.position != b.position || a.move != b.move ||
                !std::equal(l.values + std::size_t(y) * std::size_t(l.pitch),
                            l.values + std::size_t(y) * std::size_t(l.pitch) + std::size_t(f.width),
                            drawn_values_[k].begin() + std::ptrdiff_t(y) * f.width))
                return false;
        }
        if (l.entries != entries_[k]) return false;
    }
    return true;
}

}  // namespace pop_in
