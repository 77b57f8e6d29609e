#pragma once
// Where the synthetic set keeps the decompression job that fills stage 1's
// map pages (video RAM pages 0 and 1 with its floor and wall tiles, page 2
// with the foreground's pillars) and the map the foreground layer's camera
// reads: named by the stage descriptor and by the demo's graphics table,
// planted with the tiles themselves by plant_graphics.
#include <cstdint>

namespace synthetic::stage_graphics {

// Entries {stream offset from rom::graphics_source, 1 KB block}, then 0xFFFF.
constexpr uint32_t kJobList = 0x10B400;

// The foreground's map (a camera's map header: two pages wide, one high,
// then the page picks that read past them), for the camera of the layer
// that stage 1's stage event raises in front of the figures (NBG3): page 2
// everywhere, pillars standing on the floor with clear air between them and
// above them, so that the figures show between the pillars and the panel's
// rows stay clear.
constexpr uint32_t kForegroundMap = kJobList + 16;

}  // namespace synthetic::stage_graphics
