// The headless backend's recordings: snapshot files and the video.
#include "pc/headless/headless.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "pc/clock.h"
#include "pc/cp437.h"
#include "pc/display.h"
#include "pc/headless/video.h"
#include "pc/host.h"
#include "pc/image/image.h"
#include "pc/memory.h"
#include "pc/settings.h"
#include "pc/shown.h"

namespace pc::headless {
namespace {

// Assembles the backend from its options and turns the display state into files. Make parses the
// script, wraps the folder and the optional video in a FileRecorder, and moves that into the
// core's options, so the core owns both. Snapshots go through WriteSnapshot, which reads the
// display afresh; video frames instead go through the recorder's own copy of the display, kept
// from one frame to the next.
void WriteFile(const std::string& path, const void* data, std::size_t size) {
  settings::OutputFile out("PC_SNAPSHOT_DIR");
  out.Open(path);
  out.Write(data, size);
  out.Close();
}

std::string AnsiLine(const display::State& state, int r) {
  const std::uint8_t* row = state.page.data() + r * 2 * kTextColumns;
  std::string out;
  // No attribute byte equals -1, so the first cell always emits its colours.
  int lastAttr = -1;
  for (int c = 0; c < kTextColumns; ++c) {
    const std::uint8_t ch = row[c * 2];
    const std::uint8_t attr = row[c * 2 + 1];
    if (attr != lastAttr) {
      const display::CellLook look = display::DecodeAttribute(attr, state.monochrome(), state.blink);
      const display::Rgb fg = display::TextColour(state.dac.data(), look.fg);
      const display::Rgb bg = display::TextColour(state.dac.data(), look.bg);
      char sgr[64];
      // The leading 0 resets everything first, so blink or underline from the cells before does
      // not carry over.
      std::snprintf(sgr, sizeof sgr, "\x1b[0;%s%s38;2;%d;%d;%d;48;2;%d;%d;%dm", look.blink ? "5;" : "",
                    look.underline ? "4;" : "", fg.r, fg.g, fg.b, bg.r, bg.g, bg.b);
      out += sgr;
      lastAttr = attr;
    }
    cp437::AppendUtf8(out, cp437::ToUnicode(ch));
  }
  // Resetting before the line break keeps the last cell's background from running into the next
  // line.
  return out + "\x1b[0m\n";
}

// Snapshots into a folder (none without one) and the video.
class FileRecorder final : public Recorder {
 public:
  FileRecorder(std::string snapshotDir, std::unique_ptr<VideoRecorder> video)
      : snapshotDir_(std::move(snapshotDir)), video_(std::move(video)) {}

  void Snapshot(const std::string& name) override {
    if (!snapshotDir_.empty()) WriteSnapshot(snapshotDir_, name);
  }
  bool Video() const override { return video_ != nullptr; }
  // Every frame of the video; drawn again only where the display changed.
  void FrameBegins(std::uint64_t frame) override {
    // Needs a video: video_ is used here unchecked, so Video() must have said true.
    display::Look(look_, frame);
    shown_.Take(look_, false, change_);
    if (change_.Any()) picture_ = image::RenderScreen(shown_.Now());
    // picture_ outlives the call, so an unchanged display adds the same picture again and the
    // video keeps its frame rate.
    video_->AddFrame(picture_);
  }
  void Close() override {
    if (video_) video_->Close();
  }

 private:
  std::string snapshotDir_;
  std::unique_ptr<VideoRecorder> video_;
  display::State look_;
  display::Shown shown_;  // what the video shows
  display::Change change_;
  image::Picture picture_;
};

}  // namespace

std::unique_ptr<Backend> Make(const Options& options) {
  CoreOptions core;
  core.script = ParseScript(options.keys);  // before the video's files are begun
  core.snapFrames = options.snapFrames;
  core.wavPath = options.wavPath;
  std::unique_ptr<VideoRecorder> video;
  if (!options.videoPath.empty()) {
    video = std::make_unique<VideoRecorder>(options.videoPath, options.wavPath);
    // With no path for the sound given, the video recorder has chosen a file of its own, and the
    // core must write there. Read it before video is moved from below.
    core.wavPath = video->SoundPath();
    // The user never set PC_WAV here, so a failed write has to name the setting that caused it.
    if (options.wavPath.empty()) core.wavSetting = "PC_VIDEO";
  }
  core.recorder = std::make_unique<FileRecorder>(options.snapshotDir, std::move(video));
  return MakeCore(std::move(core));
}

void WriteSnapshot(const std::string& dir, const std::string& name) {
  const std::string base = dir + "/" + name;
  // Text, colours and picture all come from this one state, so the files of a snapshot agree with
  // each other.
  const display::State state = display::Now(clock::FrameAt(clock::Now()));
  if (state.graphics()) {
    WriteFile(base + ".frame", state.frame, kFrameBytes);
  } else {
    const std::uint8_t* page = state.page.data();
    WriteFile(base + ".bin", page, kTextPageBytes);
    std::string text, ansi;
    for (int r = 0; r < kTextRows; ++r) {
      std::string line;
      // Cells are character and attribute pairs: with 80 columns, row 1, column 2 has its
      // character at byte (80 + 2) * 2 = 164.
      for (int c = 0; c < kTextColumns; ++c) line += static_cast<char>(page[(r * kTextColumns + c) * 2]);
      // Trailing blanks are dropped from the text file only; the .bin and .ans files keep the full
      // width.
      std::string utf8 = cp437::ToUtf8(line);
      while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
      text += utf8 + "\n";
      ansi += AnsiLine(state, r);
    }
    WriteFile(base + ".txt", text.data(), text.size());
    WriteFile(base + ".ans", ansi.data(), ansi.size());
  }
  WriteFile(base + ".dac", state.dac.data(), state.dac.size());
  // The bytes above are the snapshot; the picture is for people, where it can be written.
  if (image::WritesPng() && !image::WritePng(base + ".png", image::RenderScreen(state)))
    throw ProgramEnd{2, "PC_SNAPSHOT_DIR: cannot write " + base + ".png"};
}

}  // namespace pc::headless
