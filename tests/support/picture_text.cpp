/*
 * Reads and writes binary PPM pictures, and reads text back out of them by matching cells against
 * the synthetic font. parse_ppm checks the header and copies the pixel bytes; read_ppm and
 * write_ppm move them to and from files. text_at walks cells left to right and tries each
 * printable code with shows; ink_at reports a glyph's colour at 1:1.
 */
#include "tests/support/picture_text.h"

#include <fstream>
#include <sstream>

#include "tests/support/synthetic/font.h"

namespace picture_text {

std::optional<picture> parse_ppm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int w = 0, h = 0, levels = 0;
    // Only a P6 with 255 levels and a positive size is accepted.
    if (!(in >> magic >> w >> h >> levels) || magic != "P6" || levels != 255 || w <= 0 || h <= 0)
        return std::nullopt;
    in.get();  // the one whitespace byte after the header
    picture p;
    p.width = w;
    p.height = h;
    // Three bytes a pixel: a 320 x 224 picture needs 215,040 bytes.
    p.rgb.resize(3 * size_t(w) * size_t(h));
    // Too few pixel bytes after the header fails the whole parse.
    if (!in.read(reinterpret_cast<char*>(p.rgb.data()), std::streamsize(p.rgb.size()))) return std::nullopt;
    return p;
}

std::optional<picture> read_ppm(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::stringstream bytes;
    bytes << f.rdbuf();
    return parse_ppm(bytes.str());
}

bool write_ppm(const picture& p, const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << "P6\n" << p.width << " " << p.height << "\n255\n";
    f.write(reinterpret_cast<const char*>(p.rgb.data()), std::streamsize(p.rgb.size()));
    return bool(f);
}

bool shows(const picture& p, int x0, int y0, int scale, const std::array<uint8_t, 8>& g) {
    // Samples the centre of each scaled pixel: with scale 2 and glyph column 3, picture x is x0 +
    // 7.
    auto pixel = [&](int x, int y) { return p.at(x0 + scale * x + scale / 2, y0 + scale * y + scale / 2); };
    bool have = false;
    uint32_t ink = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (g[y] & (0x80 >> x)) {
                const uint32_t c = pixel(x, y);
                if (have && c != ink) return false;
                ink = c;
                have = true;
            }
    // A glyph with no ink never shows, so a space cell reads as no match.
    if (!have) return false;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (!(g[y] & (0x80 >> x)) && pixel(x, y) == ink) return false;
    return true;
}

uint32_t ink_at(const picture& p, int row, int column, char c) {
    const auto g = synthetic::font::glyph(uint8_t(c));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (g[y] & (0x80 >> x)) return p.at(8 * column + x, 8 * row + y);
    return 0;
}

std::string text_at(const picture& p, int row, int column, int length, int scale, int left, int top) {
    std::string text;
    for (int k = 0; k < length; ++k) {
        const int x0 = left + scale * 8 * (column + k), y0 = top + scale * 8 * row;
        char seen = ' ';
        if (x0 >= 0 && y0 >= 0 && x0 + 8 * scale <= p.width && y0 + 8 * scale <= p.height)
            for (int code = 0x21; code < 0x7F && seen == ' '; ++code) {
                if (code >= 'a' && code <= 'z') continue;
                const auto g = synthetic::font::glyph(uint8_t(code));
                if (shows(p, x0, y0, scale, g)) seen = char(code);
            }
        text += seen;
    }
    return text;
}

}  // namespace picture_text
