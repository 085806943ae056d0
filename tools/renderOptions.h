// The values of korvel-cli's render and ray options, as plain logic: frame numbers and times,
// frame ranges, sizes, output name patterns and image formats, draw-state names.
#pragma once

#include <optional>
#include <string>

#include "frames.h"

// ---- Frames of an animation

struct FrameRange {
    int first = 0;
    int last = 0;  // inclusive
};

// "A-B" (A <= B not checked here) or, with single set, "N". Non-negative decimal integers only.
std::optional<FrameRange> parseFrameRange(const std::string& text, bool single);

// ---- Size

struct FrameSize {
    int width = 0;
    int height = 0;
};

// "WxH" with decimal integers (zero allowed here; the caller judges the values).
std::optional<FrameSize> parseSize(const std::string& text);

// ---- Output names

enum class ImageFormat { PNG, JPEG };

// The format a file name's extension asks for: ".png", ".jpg" or ".jpeg", in any case.
std::optional<ImageFormat> imageFormatOf(const std::string& path);

// A frame file name pattern: the last run of '#' in the file's name (not its folder) becomes the
// frame number, zero-padded to the run's length and wider when the number needs it.
class OutputPattern {
  public:
    explicit OutputPattern(std::string pattern);
    bool hasNumber() const { return runLength_ > 0; }
    std::string nameOf(int frame) const;
    // The folder the frames go to ("." for a bare name).
    std::string folder() const;

  private:
    std::string pattern_;
    std::size_t runStart_ = 0;
    std::size_t runLength_ = 0;
};

// ---- Draw state by name

// "normal", "flat", "wireframe" as the draw state's DrawMode.
std::optional<int> drawModeNamed(const std::string& name);
// "poor", "low", "medium", "high" as the draw state's Quality.
std::optional<int> qualityNamed(const std::string& name);

// ---- Numbers

// A whole decimal number in [min, max], nothing else.
std::optional<long> parseInteger(const std::string& text, long min, long max);
