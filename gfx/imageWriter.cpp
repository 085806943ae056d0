#include "imageWriter.h"

#include <jpeglib.h>
#include <libdeflate.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "paths.h"

// ---- PNG -------------------------------------------------------------------------------

namespace {

// Measured on real 720 x 480 movie frames: the per-row filter choice with level 6 gives files a
// little smaller than the image library's defaults did, in well under half the time.
constexpr int DEFLATE_LEVEL = 6;
constexpr size_t PIXEL_BYTES = 3;
// Scratch a thread keeps between images, unless a very large image made it bigger than this.
constexpr size_t KEPT_SCRATCH_BYTES = size_t(32) << 20;
// Image data is cut into chunks of this length; the format allows up to 2^31 - 1.
constexpr size_t MAX_CHUNK = size_t(1) << 30;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Per thread: allocating the compressor's tables, or fresh megabyte buffers (each one page
// faults its way in), costs more than compressing a small frame.
struct PngScratch {
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor{
        libdeflate_alloc_compressor(DEFLATE_LEVEL)};
    std::vector<unsigned char> filtered;    // per row: the filter type, then the filtered bytes
    std::vector<unsigned char> candidates;  // one row for each filter type 1..4
    std::vector<unsigned char> zeros;       // the row above the top row
    std::vector<unsigned char> compressed;

    void trim() {
        if (filtered.capacity() + compressed.capacity() <= KEPT_SCRATCH_BYTES) return;
        std::vector<unsigned char>().swap(filtered);
        std::vector<unsigned char>().swap(candidates);
        std::vector<unsigned char>().swap(zeros);
        std::vector<unsigned char>().swap(compressed);
    }
};

PngScratch& scratch() {
    thread_local PngScratch s;
    return s;
}

// The format's filters for 3-byte pixels. a is the byte one pixel to the left, b the one above,
// c the one above a; bytes left of the row count as 0.
void filterSub(const unsigned char* row, size_t n, unsigned char* out) {
    for (size_t i = 0; i < PIXEL_BYTES; ++i) out[i] = row[i];
    for (size_t i = PIXEL_BYTES; i < n; ++i)
        out[i] = static_cast<unsigned char>(row[i] - row[i - PIXEL_BYTES]);
}

void filterUp(const unsigned char* row, const unsigned char* above, size_t n, unsigned char* out) {
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(row[i] - above[i]);
}

void filterAverage(const unsigned char* row, const unsigned char* above, size_t n,
                   unsigned char* out) {
    for (size_t i = 0; i < PIXEL_BYTES; ++i)
        out[i] = static_cast<unsigned char>(row[i] - (above[i] >> 1));
    for (size_t i = PIXEL_BYTES; i < n; ++i)
        out[i] = static_cast<unsigned char>(row[i] - ((row[i - PIXEL_BYTES] + above[i]) >> 1));
}

void filterPaeth(const unsigned char* row, const unsigned char* above, size_t n,
                 unsigned char* out) {
    // With a = c = 0 the predictor is b.
    for (size_t i = 0; i < PIXEL_BYTES; ++i) out[i] = static_cast<unsigned char>(row[i] - above[i]);
    // Branch-free in 16 bits, so that the compiler vectorises it.
    for (size_t i = PIXEL_BYTES; i < n; ++i) {
        const short a = row[i - PIXEL_BYTES], b = above[i], c = above[i - PIXEL_BYTES];
        short pa = static_cast<short>(b - c);
        short pb = static_cast<short>(a - c);
        short pc = static_cast<short>(pa + pb);
        pa = pa < 0 ? static_cast<short>(-pa) : pa;
        pb = pb < 0 ? static_cast<short>(-pb) : pb;
        pc = pc < 0 ? static_cast<short>(-pc) : pc;
        const short predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        out[i] = static_cast<unsigned char>(row[i] - predictor);
    }
}

// The usual estimate of how well a filtered row compresses: its bytes taken as signed and summed
// by magnitude; the smaller, the better. The magnitude of byte u is the smaller of u and 256 - u,
// which vectorises; blocks keep the inner sum within 32 bits.
unsigned long magnitude(const unsigned char* bytes, size_t n) {
    constexpr size_t BLOCK = size_t(1) << 20;
    unsigned long total = 0;
    for (size_t start = 0; start < n; start += BLOCK) {
        const size_t end = std::min(n, start + BLOCK);
        uint32_t sum = 0;
        for (size_t i = start; i < end; ++i) {
            const unsigned char u = bytes[i];
            const unsigned char negated = static_cast<unsigned char>(-u);
            sum += u < negated ? u : negated;
        }
        total += sum;
    }
    return total;
}

// Built for wider vectors too where the processor has them (picked when the program starts):
// the filters are most of the encoder's own time.
#if defined(__x86_64__)
#define WIDER_VECTORS_TOO __attribute__((target_clones("avx2", "default")))
#else
#define WIDER_VECTORS_TOO
#endif

// Every row with the filter that suits it: the filter type byte, then the filtered row, top row
// first (the frame has the bottom row first).
WIDER_VECTORS_TOO void filterRows(const unsigned char* rgb, size_t n, size_t rows,
                                  const unsigned char* zeros, unsigned char* candidates,
                                  unsigned char* filtered) {
    for (size_t y = 0; y < rows; ++y) {
        const unsigned char* row = rgb + (rows - 1 - y) * n;
        const unsigned char* above = y == 0 ? zeros : row + n;
        unsigned char* out = filtered + y * (n + 1);
        // A row like the one above (half the rows of a scene on a plain background) filters to
        // zeros: "none" wins when the row is black, "up" otherwise; no need to try them all.
        if (std::equal(row, row + n, above)) {
            out[0] = std::equal(row, row + n, zeros) ? 0 : 2;
            std::fill(out + 1, out + 1 + n, 0);
            continue;
        }
        unsigned char* candidate[5] = {nullptr, candidates, candidates + n, candidates + 2 * n,
                                       candidates + 3 * n};
        filterSub(row, n, candidate[1]);
        filterUp(row, above, n, candidate[2]);
        filterAverage(row, above, n, candidate[3]);
        filterPaeth(row, above, n, candidate[4]);
        int best = 0;
        unsigned long bestSum = magnitude(row, n);
        for (int type = 1; type <= 4; ++type) {
            const unsigned long sum = magnitude(candidate[type], n);
            if (sum < bestSum) {
                best = type;
                bestSum = sum;
            }
        }
        out[0] = static_cast<unsigned char>(best);
        const unsigned char* chosen = best == 0 ? row : candidate[best];
        std::copy(chosen, chosen + n, out + 1);
    }
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
        static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    out.insert(out.end(), bytes, bytes + 4);
}

void putChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data,
              size_t n) {
    put32(out, static_cast<uint32_t>(n));
    const auto* typeBytes = reinterpret_cast<const unsigned char*>(type);
    out.insert(out.end(), typeBytes, typeBytes + 4);
    if (n > 0) out.insert(out.end(), data, data + n);
    // Over the type and the data; the checksum of no data must not be asked for (a null buffer
    // restarts it).
    uint32_t crc = libdeflate_crc32(0, typeBytes, 4);
    if (n > 0) crc = libdeflate_crc32(crc, data, n);
    put32(out, crc);
}

// Images are output that can be made again: syncing each of a movie's hundreds of frames to the
// device took longer than encoding it. A frame still replaces its file only once complete.
constexpr bool IMAGE_SYNC = false;

bool validSize(int w, int h) {
    return w > 0 && h > 0 && static_cast<long long>(w) * h * 3 < (1LL << 31);
}

bool validFrame(const unsigned char* rgb, int w, int h) {
    return rgb && validSize(w, h);
}

}  // namespace

Result encodePng(const unsigned char* rgb, int w, int h, std::vector<unsigned char>& png) {
    png.clear();
    if (!validFrame(rgb, w, h)) return Result::failure("no image to write");
    PngScratch& s = scratch();
    if (!s.compressor) return Result::failure("the PNG compressor cannot be made");
    const size_t n = static_cast<size_t>(w) * PIXEL_BYTES;
    const size_t rows = static_cast<size_t>(h);
    s.filtered.resize(rows * (n + 1));
    s.candidates.resize(4 * n);
    s.zeros.assign(n, 0);

    filterRows(rgb, n, rows, s.zeros.data(), s.candidates.data(), s.filtered.data());

    s.compressed.resize(libdeflate_zlib_compress_bound(s.compressor.get(), s.filtered.size()));
    const size_t packed =
        libdeflate_zlib_compress(s.compressor.get(), s.filtered.data(), s.filtered.size(),
                                 s.compressed.data(), s.compressed.size());
    if (packed == 0) return Result::failure("cannot compress the PNG image");

    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png.reserve(packed + 64);
    png.assign(SIGNATURE, SIGNATURE + 8);
    // Width, height, 8 bits per sample, RGB, deflate, adaptive filters, not interlaced.
    std::vector<unsigned char> header;
    put32(header, static_cast<uint32_t>(w));
    put32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0});
    putChunk(png, "IHDR", header.data(), header.size());
    for (size_t at = 0; at < packed; at += MAX_CHUNK)
        putChunk(png, "IDAT", s.compressed.data() + at, std::min(MAX_CHUNK, packed - at));
    putChunk(png, "IEND", nullptr, 0);
    s.trim();
    return Result::success();
}

Result writePng(const std::string& path, const unsigned char* rgb, int w, int h) {
    if (!validFrame(rgb, w, h)) return Result::failure("no image to write");
    // Kept by the thread, like the encoder's scratch: a movie's frames are all one size.
    thread_local std::vector<unsigned char> png;
    if (const Result encoded = encodePng(rgb, w, h, png); !encoded) return encoded;
    OutputFile file(path, IMAGE_SYNC);
    file.write(png.data(), png.size());
    Result result = file.commit();
    if (png.capacity() > KEPT_SCRATCH_BYTES) std::vector<unsigned char>().swap(png);
    return result;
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

Result encodeJpeg(const unsigned char* rgb, int w, int h, int quality,
                  std::vector<unsigned char>& jpeg) {
    jpeg.clear();
    if (!validFrame(rgb, w, h)) return Result::failure("no image to write");
    std::string reason;
    if (!compressJpeg(rgb, w, h, quality, jpeg, reason)) return Result::failure(reason);
    return Result::success();
}

Result writeJpeg(const std::string& path, const unsigned char* rgb, int w, int h, int quality) {
    std::vector<unsigned char> jpeg;
    if (const Result encoded = encodeJpeg(rgb, w, h, quality, jpeg); !encoded) return encoded;
    OutputFile file(path, IMAGE_SYNC);
    file.write(jpeg.data(), jpeg.size());
    return file.commit();
}

// ---- Formats ----------------------------------------------------------------------------

std::optional<ImageFormat> imageFormatOf(const std::string& path) {
    const std::string extension = lowerExtensionOf(path);
    if (extension == ".png") return ImageFormat::PNG;
    if (extension == ".jpg" || extension == ".jpeg") return ImageFormat::JPEG;
    return std::nullopt;
}

void prepareImageEncoder(ImageFormat format, int w, int h, int quality) {
    if (!validSize(w, h)) return;
    const std::vector<unsigned char> blank(static_cast<size_t>(w) * h * PIXEL_BYTES, 0);
    std::vector<unsigned char> encoded;
    if (format == ImageFormat::JPEG)
        encodeJpeg(blank.data(), w, h, quality, encoded);
    else
        encodePng(blank.data(), w, h, encoded);
}

Result writeImage(const std::string& path, const unsigned char* rgb, int w, int h,
                  ImageFormat format, int quality) {
    return format == ImageFormat::JPEG ? writeJpeg(path, rgb, w, h, quality)
                                       : writePng(path, rgb, w, h);
}
