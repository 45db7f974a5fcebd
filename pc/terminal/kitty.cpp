// The kitty graphics escapes: APC `G`, keys, then the payload, ended by ST.
#include "pc/terminal/kitty.h"

#include <string>
#include <vector>

#include "pc/zlib.h"

namespace pc::terminal {
namespace {

std::string Base64(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < size; i += 3) {
    const std::uint32_t v = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += kDigits[v >> 6 & 63];
    out += kDigits[v & 63];
  }
  if (i < size) {
    const std::uint32_t v = data[i] << 16 | (i + 1 < size ? data[i + 1] << 8 : 0);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < size ? kDigits[v >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

std::string KittyFrame(const std::uint8_t* rgb, int width, int height, const CellArea& area, std::uint32_t image_id,
                       std::uint32_t placement_id) {
  // zlib is loaded with the first frame: a run that sends none loads none.
  std::vector<std::uint8_t> packed;
  std::string error;
  if (!zlib::Compress(rgb, static_cast<std::size_t>(width) * height * 3, packed, error)) return {};
  const std::string payload = Base64(packed.data(), packed.size());

  std::string out = "\x1b[" + std::to_string(area.top + 1) + ';' + std::to_string(area.left + 1) + 'H';
  // The first chunk carries every key; the others only say whether more follow.
  out += "\x1b_Ga=T,f=24,o=z,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
         ",i=" + std::to_string(image_id) + ",p=" + std::to_string(placement_id) +
         ",c=" + std::to_string(area.columns) + ",r=" + std::to_string(area.rows) + ",C=1,q=2,";
  for (std::size_t at = 0;; at += kKittyChunk) {
    const bool last = payload.size() - at <= kKittyChunk;
    if (at > 0) out += "\x1b_G";
    out += last ? "m=0;" : "m=1;";
    out.append(payload, at, kKittyChunk);
    out += "\x1b\\";
    if (last) break;
  }
  return out;
}

std::string KittyDelete(std::uint32_t image_id) {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(image_id) + ",q=2\x1b\\";
}

}  // namespace pc::terminal
