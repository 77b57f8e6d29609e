#pragma once
// The synthetic set's text font: our own 8 x 8 glyphs for the characters the
// synthetic texts print and for the shapes the service pages draw with (the
// input test's indicators, the colour test's frame and grid), shared by the
// ROM builder (which plants them as the text layer's character patterns) and
// by the runs that read texts back out of the picture.
#include <array>
#include <cstdint>

namespace synthetic::font {

// The text layer's 384 character patterns that start-up copies from
// rom::text_patterns: 32 bytes each, 4 bits a pixel, eight rows of four bytes.
constexpr int kCharacters = 384;
// Pens of a glyph: its ink, and the shadow one pixel to its right. A
// glyph's ink keeps off the cell's bottom row, so that rows of text stand
// apart (the shapes that join their neighbours aside).
constexpr uint8_t kInk = 1;
constexpr uint8_t kShadow = 2;

using rows = std::array<uint8_t, 8>;  // bit 7 the leftmost pixel

// The continue countdown's big digits, 2 cells wide and 3 rows high: the
// digit's glyph three times its size. Piece (row r, column k) of digit d is
// character kBigDigits + 6d + 2r + k.
// Each piece stands on a plate of the shadow's dark colour that fills its
// cell, so that the count reads wherever it stands: the countdown's cells
// lie in the middle of the playfield, where the player who fell and the
// enemies beside it stand (the text layer is drawn over them, and without
// the plate they would show between the digit's strokes).
constexpr uint8_t kBigDigits = 0xC0;
constexpr uint8_t big_digit_piece(int d, int r, int k) { return uint8_t(kBigDigits + 6 * d + 2 * r + k); }
constexpr bool is_big_digit_piece(int n) { return (n & 0xFF) >= kBigDigits && (n & 0xFF) < kBigDigits + 60; }
// The credit line's fraction of a credit: the game prints the coin units u
// (1-8) as character kFractionUnits - 1 + u and the coins per credit n (2-9)
// as kFractionCoins - 2 + n, two cells that read as "u/n".
constexpr uint8_t kFractionUnits = 0x80;
constexpr uint8_t kFractionCoins = 0x88;
constexpr uint8_t fraction_units(int u) { return uint8_t(kFractionUnits - 1 + u); }
constexpr uint8_t fraction_coins(int n) { return uint8_t(kFractionCoins - 2 + n); }
// The service pages' cursor mark, which the cursor's blink shows and hides.
constexpr uint8_t kCursorMark = 0x7F;
// The initials entry's two choices besides the letters: an arrow to the left
// (back) and the letters "ED" (end).
constexpr uint8_t kBackChoice = 0xFC;
constexpr uint8_t kEndChoice = 0xFD;

// The ink of character `code` (lower case shows the upper-case glyph); all
// zero for a code the font has no glyph for, the space among them.
rows glyph(uint8_t code);
// Character n of the pattern table shows glyph (n & 0xFF): an odd attribute
// byte (character bit 8) prints the same letters.
inline rows character(int n) { return glyph(uint8_t(n & 0xFF)); }
// The pen of pixel (x, y) of character n: ink, shadow or 0 (a big digit's
// piece: ink, or the shadow's colour for its plate).
uint8_t pen(int n, int x, int y);

}  // namespace synthetic::font
