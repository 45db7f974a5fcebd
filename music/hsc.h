// The HSC music player the loader plays through: an HSC module held in
// memory, played from an 18.2 Hz timer tick on an emulated OPL2, with the
// player's 40-byte status record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace music {

// The status record. Bytes 18..26 are the channel levels the equaliser shows:
// 0..15, or 255 when the channel has nothing to show. The other bytes tell
// where the player is, for whoever wants to look; the rest are zero.
inline constexpr std::size_t kStatusBytes = 40;
inline constexpr std::size_t kPlayingOffset = 0;  // 1 from HscStart to HscStop
inline constexpr std::size_t kOrderOffset = 1;    // order list position
inline constexpr std::size_t kRowOffset = 2;      // next row of the pattern
inline constexpr std::size_t kSpeedOffset = 3;    // ticks a row
inline constexpr std::size_t kFadeOffset = 4;     // fade steps done, 0..63
inline constexpr std::size_t kLevelsOffset = 18;  // bytes 18..26: channel levels 1..9
inline constexpr std::uint8_t kNoLevel = 255;

// The player's start-up step: writes its banner line (with a line end) to the
// console when the program's last argument is "/#".
void HscStartup();

// Resets the card and starts the song (a whole module image, which must stay
// valid while it plays) from its first order; it then plays by itself, looping.
// Every channel level starts at 255.
void HscStart(const std::uint8_t* song, std::size_t size);
// Copies the status record into dest (kStatusBytes bytes), each byte read whole.
void HscStatus(std::uint8_t* dest);
// Quieter by one step per tick, up to 63 steps; playing on.
void HscFade();
// If playing: playback ends, the card is silenced, no more ticks.
void HscStop();

}  // namespace music
