#include "imageRGB.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "regularFile.h"

// libpng and libjpeg report errors by longjmp. Each decoder below keeps its setjmp in a function
// that holds no C++ object needing destruction; everything it allocates lives in the caller's
// Decoded, so a jump leaks nothing.

namespace {

// Bytes libpng may allocate for one chunk, and how many ancillary chunks it keeps.
constexpr png_alloc_size_t PNG_CHUNK_BYTES = 8 * 1024 * 1024;
constexpr png_uint_32 PNG_CHUNK_COUNT = 1000;
// The ancillary chunks libpng knows. A texture needs none of them, and libpng allocates what a
// text chunk's length field claims before it reads a byte of it (1.4 GB for a 60-byte file), so
// they are skipped unread like unknown chunks.
const png_byte PNG_SKIPPED_CHUNKS[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0"
    "sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0tIME\0tRNS\0zTXt";
// A progressive JPEG can hold any number of scans, each a pass over the whole image.
constexpr int JPEG_SCAN_LIMIT = 500;

struct Decoded {
    ImageRGB image;
    std::vector<unsigned char*> rows;
    std::string refusal;
};

std::string sizeRefusal(unsigned long width, unsigned long height) {
    return "The image is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels; a texture may be at most " + std::to_string(MAX_IMAGE_SIDE) + " x " +
           std::to_string(MAX_IMAGE_SIDE) + ".";
}

bool tooLarge(unsigned long width, unsigned long height) {
    return width > static_cast<unsigned long>(MAX_IMAGE_SIDE) ||
           height > static_cast<unsigned long>(MAX_IMAGE_SIDE);
}

// The pixel buffer and the row pointers, bottom row first, or false (with the reason) when
// there is no memory for them.
bool allocate(Decoded& out, int width, int height) {
    try {
        out.image.width = width;
        out.image.height = height;
        out.image.pixels.resize(static_cast<size_t>(width) * height * 3);
        out.rows.resize(height);
    } catch (const std::bad_alloc&) {
        out.image.pixels = {};
        out.rows = {};
        out.refusal = "There is not enough memory for an image of " + std::to_string(width) +
                      " x " + std::to_string(height) + " pixels.";
        return false;
    }
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        out.rows[y] = out.image.pixels.data() + static_cast<size_t>(height - 1 - y) * stride;
    return true;
}

// ---- PNG

void pngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// The header's size, when the file starts with a PNG signature and its first chunk is IHDR.
bool peekPngSize(std::FILE* file, unsigned long& width, unsigned long& height) {
    unsigned char head[24];
    if (std::fread(head, 1, sizeof head, file) != sizeof head) return false;
    std::rewind(file);
    if (png_sig_cmp(head, 0, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto bigEndian = [](const unsigned char* p) {
        return (static_cast<unsigned long>(p[0]) << 24) | (static_cast<unsigned long>(p[1]) << 16) |
               (static_cast<unsigned long>(p[2]) << 8) | p[3];
    };
    width = bigEndian(head + 16);
    height = bigEndian(head + 20);
    return true;
}

bool decodePng(std::FILE* file, Decoded* out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, MAX_IMAGE_SIDE, MAX_IMAGE_SIDE);
    png_set_chunk_malloc_max(png, PNG_CHUNK_BYTES);
    png_set_chunk_cache_max(png, PNG_CHUNK_COUNT);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, PNG_SKIPPED_CHUNKS,
                                static_cast<int>(sizeof PNG_SKIPPED_CHUNKS / 5));
    png_init_io(png, file);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int depth = png_get_bit_depth(png, info);
    const int colour = png_get_color_type(png, info);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (colour & PNG_COLOR_MASK_ALPHA) png_set_strip_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 3 ||
        !allocate(*out, static_cast<int>(width), static_cast<int>(height))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_read_image(png, out->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- JPEG

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegMessage(j_common_ptr) {}

void jpegProgress(j_common_ptr info) {
    if (info->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > JPEG_SCAN_LIMIT)
        jpegErrorExit(info);
}

bool decodeJpeg(std::FILE* file, Decoded* out) {
    jpeg_decompress_struct info;
    JpegError error;
    jpeg_progress_mgr progress;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegMessage;
    progress.progress_monitor = jpegProgress;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (tooLarge(info.image_width, info.image_height)) {
        out->refusal = sizeRefusal(info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || !allocate(*out, static_cast<int>(info.output_width),
                                                 static_cast<int>(info.output_height))) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->rows[info.output_scanline];
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool isJpeg(std::FILE* file) {
    unsigned char head[3];
    bool jpeg =
        std::fread(head, 1, 3, file) == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    std::rewind(file);
    return jpeg;
}

}  // namespace

Result loadImageRGB(const char* fileName, ImageRGB& image) {
    std::FILE* file = openRegularFile(fileName);
    if (!file) return Result::failure("");
    Decoded decoded;
    bool ok = false;
    unsigned long width = 0, height = 0;
    if (isJpeg(file)) {
        ok = decodeJpeg(file, &decoded);
    } else if (peekPngSize(file, width, height) && tooLarge(width, height)) {
        decoded.refusal = sizeRefusal(width, height);
    } else {
        ok = decodePng(file, &decoded);
    }
    std::fclose(file);
    if (!ok) return Result::failure(decoded.refusal);
    image = std::move(decoded.image);
    return Result::success();
}
