// Draws the guide video from the packaged pictures and writes it into an assets folder. Every
// run gives the same bytes, so the committed clip can be checked against a fresh run.
#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "AssetList.h"
#include "Canvas.h"
#include "ClipEncoder.h"
#include "GuideArt.h"
#include "GuideStory.h"
#include "Raster.h"
#include "TextPainter.h"

namespace {

constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kClip = "video/guide.mkv";
constexpr int kQuality = 5;         // fixed quantiser: sharp text, a clip well under 2 MB
constexpr int kKeyFrameEvery = 40;  // two seconds

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: make-video <assets folder> [<output folder>]\n"
                 "  reads the pictures from the assets folder and writes "
              << kClip << " into the output folder (the assets folder when not given)\n";
    return 2;
  }
  using namespace orbwander::tools;
  const std::filesystem::path assets = argv[1];
  const std::filesystem::path output = argc == 3 ? argv[2] : argv[1];
  const std::filesystem::path file = output / kClip;
  const std::filesystem::path partial = file.string() + ".part";
  try {
    const GuideArt art(assets);
    TextPainter bold(kBoldFont);
    TextPainter regular(kRegularFont);
    MakeFolder(output, "video");
    {
      ClipEncoder encoder(partial, GuideStory::kWidth, GuideStory::kHeight, GuideStory::kFps, kQuality, kKeyFrameEvery);
      GuideStory story(art, bold, regular);
      Canvas canvas(GuideStory::kWidth, GuideStory::kHeight);
      for (int frame = 0; frame < GuideStory::kFrames; ++frame) {
        story.Draw(frame, canvas);
        encoder.Add(RgbBytes(canvas));
      }
      encoder.Finish();
    }
    std::filesystem::rename(partial, file);
  } catch (const std::exception& e) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    std::cerr << "make-video: " << e.what() << "\n";
    return 1;
  }
  std::cout << kClip << "\n";
  return 0;
}
