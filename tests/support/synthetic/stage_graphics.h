#pragma once
// Where the synthetic set keeps the decompression job that fills stage 1's
// map pages (video RAM pages 8 and 9 with its floor and wall tiles, pages 10
// and 11 with the foreground's pillars, page 0 with the field again for the
// stage intro) and the map the foreground layer's camera reads: named by the
// stage descriptor and by the demo's graphics table, planted with the tiles
// themselves by plant_graphics.
#include <cstdint>

namespace synthetic::stage_graphics {

// The video RAM pages (1 KB blocks) the stage's pictures go to. The play
// field's two pages and the foreground's lie past the pages the ranking
// page clears and draws on (0-4), so a screen built after the demo without
// a ranking between them (a coin during the demo restarts the title) finds
// pages 0-4 as the last ranking or start-up left them: clear. Page 0,
// which the default video registers name for every tile layer, takes the
// field only when a stage starts, as the picture behind the stage intro's
// title.
constexpr uint8_t kFieldPages[2] = {8, 9};
constexpr uint8_t kForegroundPages[2] = {10, 11};
constexpr uint8_t kIntroPage = 0;

// Entries {stream offset from rom::graphics_source, 1 KB block}, then 0xFFFF:
// the stage's job, the intro's page first.
constexpr uint32_t kJobList = 0x10B400;
// The demo's job: the stage's without the intro's page (the demo has no
// intro), so that the screens the demo leads to keep page 0 clear.
constexpr uint32_t kDemoJobList = kJobList + 4;

// The foreground's map (a camera's map header: two pages wide, one high,
// then the page picks that read past them), for the camera of the layer
// that stage 1's stage event raises in front of the figures (NBG3): pages
// 10 and 11 by turns, pillars the screen's height standing on the floor with
// clear air between them, so that the figures show between the pillars.
constexpr uint32_t kForegroundMap = kJobList + 24;

}  // namespace synthetic::stage_graphics
