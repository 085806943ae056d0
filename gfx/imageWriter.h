// Writing read-back frames to PNG and JPEG files. A frame is what glReadPixels gives: w x h
// pixels of red, green and blue bytes, rows packed without gaps, the bottom row first; the files
// hold it upright. Every file is written beside its target and takes its place only when
// complete (OutputFile), so a failed write leaves the previous file as it was. No toolkit, no
// OpenGL; safe to call from several threads at once.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "outputFile.h"

// ---- Formats

enum class ImageFormat { PNG, JPEG };

// The format a file name's extension asks for: ".png", ".jpg" or ".jpeg", in any case.
std::optional<ImageFormat> imageFormatOf(const std::string& path);

// ---- Files

// The image in the format: writePng or writeJpeg (which alone uses the quality).
Result writeImage(const std::string& path, const unsigned char* rgb, int w, int h,
                  ImageFormat format, int quality);

// PNG, 8-bit RGB: each row filtered with the filter that suits it (the smallest sum of
// differences), compressed with DEFLATE at level 6.
Result writePng(const std::string& path, const unsigned char* rgb, int w, int h);

// Baseline JPEG at the quality (clamped to 0..100; the library treats 0 as 1), 4:2:0 chroma, as
// the library's defaults for that quality give it.
Result writeJpeg(const std::string& path, const unsigned char* rgb, int w, int h, int quality);

// Readies the calling thread to encode w x h frames in the format: it encodes one blank frame,
// so that the encoder's tables and buffers are made and their memory is in use. A thread that
// will write frames calls it while it would otherwise wait: the first frame then costs what
// later ones cost (a cold PNG encoder takes about four times as long).
void prepareImageEncoder(ImageFormat format, int w, int h, int quality);

// ---- In memory

// The PNG file writePng would write, or why the encoder failed.
Result encodePng(const unsigned char* rgb, int w, int h, std::vector<unsigned char>& png);
// The JPEG file writeJpeg would write, or why the encoder failed.
Result encodeJpeg(const unsigned char* rgb, int w, int h, int quality,
                  std::vector<unsigned char>& jpeg);
