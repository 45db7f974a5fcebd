// Frames in the kitty graphics protocol: the picture sent at its own size,
// compressed, and placed over an area of cells so that the terminal scales
// it; the same image and placement ids each time, so a new frame takes the
// last one's place.
#pragma once

#include <cstdint>
#include <string>

namespace pc::terminal {

// Cells from 0: `columns` x `rows` from column `left`, row `top`.
struct CellArea {
  int left = 0, top = 0, columns = 0, rows = 0;
};

// The largest base64 payload one escape sequence carries.
inline constexpr std::size_t kKittyChunk = 4096;

// The cursor moved to the area's corner, then the `width` x `height` RGB
// picture (3 bytes a pixel, row by row) transmitted and displayed as image
// `image_id`, placement `placement_id`, over the area: zlib-compressed,
// base64 in chunks, the terminal told to answer nothing and leave the cursor.
std::string KittyFrame(const std::uint8_t* rgb, int width, int height, const CellArea& area, std::uint32_t image_id,
                       std::uint32_t placement_id);

// Deletes image `image_id`: its placements and its data.
std::string KittyDelete(std::uint32_t image_id);

}  // namespace pc::terminal
