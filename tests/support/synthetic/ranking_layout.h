#pragma once
// Where the synthetic score-ranking page puts its blocks: shared by the ROM
// builder and the runs that read the page back.
//
// A block per character, five rows: its name, then its four best entries (the
// row label, the eight-digit score field, the initials). The blocks stand in
// two pairs side by side, one pair above and one below the row the game
// prints its prompt on over the page on the attract screens (row 14, the
// requirement line under it when a start costs two credits), each pair three
// empty rows away from the prompt, and the lower pair three empty rows above
// the credit line (row 26).
#include <cstdint>

namespace synthetic::ranking_layout {

constexpr int kBlockRows = 5;
// The first row and the first column of character c's block (red, blue,
// green, gold): red and blue side by side above the prompt, green and gold
// below it.
constexpr int kBlockRow[4] = {6, 6, 18, 18};
constexpr int kBlockColumn[4] = {1, 21, 1, 21};
// Columns within a block: the name on the first row; on each entry's row the
// label (three cells), the score field (eight cells, the score right-aligned
// in it) and the initials (up to four cells).
constexpr int kTitleColumn = 6;
constexpr int kLabelColumn = 0;
constexpr int kScoreColumn = 4;
constexpr int kInitialsColumn = 13;
// The rows the game prints over the page: its prompt and the credit line.
constexpr int kPromptRow = 14, kCreditRow = 26;
// Character c's picture, 16 x 16 pixels (a sprite of the screen): in the
// empty row above the block and beside the name, over the middle of the
// initials' four cells. Its top-left pixel.
constexpr int kPictureSize = 16;
constexpr int picture_left(int c) { return 8 * (kBlockColumn[c] + kInitialsColumn + 2) - kPictureSize / 2; }
constexpr int picture_top(int c) { return 8 * (kBlockRow[c] + 1) - kPictureSize; }

}  // namespace synthetic::ranking_layout
