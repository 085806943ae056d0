#include "imageWriter.h"

#include <jpeglib.h>
#include <libdeflate.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <memory>

// ---- The PNG encoder -------------------------------------------------------------------

namespace {

// Measured on real 720 x 480 movie frames: per-row filters with level 6 give files a little
// smaller than the image library's defaults did, at well over twice the speed.
constexpr int DEFLATE_LEVEL = 6;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One compressor per thread: allocating its tables costs more than compressing a small frame.
libdeflate_compressor* compressor() {
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> c(
        libdeflate_alloc_compressor(DEFLATE_LEVEL));
    return c.get();
}

// The PNG writer's hook for the zlib stream; the result is freed with free().
unsigned char* zlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/) {
    libdeflate_compressor* c = compressor();
    if (!c || length < 0) return nullptr;
    const size_t bound = libdeflate_zlib_compress_bound(c, static_cast<size_t>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(bound));
    if (!out) return nullptr;
    const size_t n = libdeflate_zlib_compress(c, data, static_cast<size_t>(length), out, bound);
    if (n == 0) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(n);
    return out;
}

}  // namespace

#define STBIW_ZLIB_COMPRESS zlibCompress
#define STBIW_CRC32(buffer, length) libdeflate_crc32(0, buffer, length)
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// Images are output that can be made again: syncing each of a movie's hundreds of frames to the
// device took longer than encoding it. A frame still replaces its file only once complete.
constexpr bool IMAGE_SYNC = false;

bool validFrame(const unsigned char* rgb, int w, int h) {
    return rgb && w > 0 && h > 0 && static_cast<long long>(w) * h * 3 < (1LL << 31);
}

}  // namespace

bool encodePng(const unsigned char* rgb, int w, int h, std::vector<unsigned char>& png) {
    png.clear();
    if (!validFrame(rgb, w, h)) return false;
    // The encoder reads row y at pixels + y * stride: starting at the last row with a negative
    // stride turns the frame upright without a copy (the row above, for the filters, likewise).
    const int stride = w * 3;
    int length = 0;
    unsigned char* data =
        stbi_write_png_to_mem(rgb + static_cast<size_t>(h - 1) * stride, -stride, w, h, 3, &length);
    if (!data) return false;
    png.assign(data, data + length);
    STBIW_FREE(data);
    return true;
}

WriteResult writePng(const std::string& path, const unsigned char* rgb, int w, int h) {
    if (!validFrame(rgb, w, h)) return WriteResult::failure("no image to write");
    std::vector<unsigned char> png;
    if (!encodePng(rgb, w, h, png)) return WriteResult::failure("cannot encode the PNG image");
    OutputFile file(path, IMAGE_SYNC);
    file.write(png.data(), png.size());
    return file.commit();
}

// ---- JPEG ------------------------------------------------------------------------------

namespace {

// libjpeg reports errors through error_exit, which must not return: it jumps back here with
// the library's message instead of ending the program.
// The compressed bytes live here too: the library writes them through a pointer, and they must
// still be found (and freed) after a jump.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX] = "";
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

void jumpBack(j_common_ptr info) {
    auto* error = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->back, 1);
}

void quiet(j_common_ptr, int) {}

// Compresses into `out`; the library's message on failure. Nothing between the setjmp and a jump
// owns resources a jump would skip.
bool compressJpeg(const unsigned char* rgb, int w, int h, int quality,
                  std::vector<unsigned char>& out, std::string& reason) {
    jpeg_compress_struct info{};
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpBack;
    error.manager.emit_message = quiet;
    if (setjmp(error.back)) {
        jpeg_destroy_compress(&info);
        std::free(error.buffer);
        reason = std::string("cannot encode the JPEG image: ") + error.message;
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &error.buffer, &error.size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::clamp(quality, 0, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(w) * 3;
    while (info.next_scanline < info.image_height) {
        // Bottom row first in the frame, top row first in the file.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + (h - 1 - info.next_scanline) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    out.assign(error.buffer, error.buffer + error.size);
    jpeg_destroy_compress(&info);
    std::free(error.buffer);
    return true;
}

}  // namespace

WriteResult writeJpeg(const std::string& path, const unsigned char* rgb, int w, int h,
                      int quality) {
    if (!validFrame(rgb, w, h)) return WriteResult::failure("no image to write");
    std::vector<unsigned char> jpeg;
    std::string reason;
    if (!compressJpeg(rgb, w, h, quality, jpeg, reason)) return WriteResult::failure(reason);
    OutputFile file(path, IMAGE_SYNC);
    file.write(jpeg.data(), jpeg.size());
    return file.commit();
}
