// Recording a headless run as a video: what the monitor shows at 70 frames a
// second of virtual time, with its sound.
//
// Through ffmpeg when it is installed (the frames piped in as they come, the
// sound muxed in at the end); without it, numbered PNG frames and a WAV file
// in a folder next to where the video would have gone.
#pragma once

#include <cstdint>
#include <string>

#include "pc/image/image.h"

namespace pc::headless {

class VideoRecorder {
 public:
  // Every frame is kWidth x kHeight, the 4:3 shape of the monitor, in square
  // pixels: both modes scaled sharp (the mode-13h frame three times as wide,
  // each row equally high).
  static constexpr int kWidth = 960, kHeight = 720;

  // soundPath: where the sound is recorded (kept); empty: a file of its own
  // that is removed once muxed.
  VideoRecorder(std::string path, std::string soundPath);
  ~VideoRecorder();
  VideoRecorder(const VideoRecorder&) = delete;
  VideoRecorder& operator=(const VideoRecorder&) = delete;

  // Where the sound is to be written as WAV while the run goes on.
  const std::string& SoundPath() const { return soundPath_; }

  void AddFrame(const image::Picture& picture);
  // Once the sound file is complete: ends the video (muxes the sound in).
  // Throws ProgramEnd when ffmpeg fails.
  void Close();

 private:
  void StartEncoder();

  std::string path_;
  std::string framesDir_;  // without ffmpeg: where the PNG frames go
  std::string soundPath_;
  bool keepSound_ = false;
  std::string videoOnly_;  // with ffmpeg: the frames encoded, before the sound joins them
  int pipe_ = -1;          // ffmpeg's standard input
  int encoder_ = -1;       // its process
  std::uint64_t frames_ = 0;
  bool closed_ = false;
};

}  // namespace pc::headless
