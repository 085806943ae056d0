// Image files decoded with libpng and libjpeg directly, independently of the program's writer, for
// tests that check what was written: size and RGB rows, top row first.
#pragma once

#include <jpeglib.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

// One decoded image: rgb holds width * height * 3 bytes, three per pixel, with rows packed and no
// padding.
struct DecodedImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// Sets the output format to RGB after the header is read, so the library converts grey, palette or
// alpha images, and sizes rgb for that format. Returns false when the file can't be opened or
// decoding fails.
inline bool readPng(const std::filesystem::path& path, DecodedImage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

inline bool readJpeg(const std::filesystem::path& path, DecodedImage& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Must be set between reading the header and starting decompression, so every row is
    // output_width * 3 bytes even for greyscale files.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    while (info.output_scanline < info.output_height) {
        // Each scanline is decoded straight into its own row of rgb.
        JSAMPROW row = &out.rgb[static_cast<size_t>(info.output_scanline) * out.width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}
