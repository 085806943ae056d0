// FFmpeg's side of a video file, built as a module of its own (korvel-h264.so) that the video
// writer loads the first time a video is written: RGB frames converted to yuv420p, encoded as
// H.264 and put in an MP4 container written through the writer's sink.
#include "videoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <link.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string avText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

int writeBytes(void* opaque, uint8_t* data, int size) {
    auto* sink = static_cast<VideoSink*>(opaque);
    return sink->write(data, static_cast<std::size_t>(size)) ? size : AVERROR(EIO);
}

// MP4 goes back to its start to fill in the size of the media data once it is known.
int64_t seekBytes(void* opaque, int64_t offset, int whence) {
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return -1;
    const int64_t at = static_cast<VideoSink*>(opaque)->seek(offset, whence);
    return at < 0 ? AVERROR(errno ? errno : EIO) : at;
}

class H264Encoder : public VideoEncoder {
  public:
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* convert = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::vector<unsigned char> padded;  // odd sizes: the frame grown by its last column and row
    int width = 0, height = 0;          // of the frames given
    int64_t next = 0;                   // the next frame's number in the stream

    ~H264Encoder() override {
        sws_freeContext(convert);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) avformat_free_context(format);
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }

    Result open(VideoSink& sink, const VideoSettings& s) override {
        // The libraries' own log lines would go to the terminal; a failure reaches the user as
        // the writer's one reason instead.
        av_log_set_level(AV_LOG_QUIET);
        width = s.width;
        height = s.height;
        const int w = evenPadded(width), h = evenPadded(height);

        const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
        if (!h264) h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!h264) return Result::failure("this system's libavcodec has no H.264 encoder");
        if (avformat_alloc_output_context2(&format, nullptr, "mp4", nullptr) < 0 || !format)
            return Result::failure("this system's libavformat cannot write MP4");

        codec = avcodec_alloc_context3(h264);
        if (!codec) return Result::failure("out of memory");
        codec->width = w;
        codec->height = h;
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        codec->time_base = AVRational{1, s.framesPerSecond};
        codec->framerate = AVRational{s.framesPerSecond, 1};
        codec->gop_size = 2 * s.framesPerSecond;
        // What the conversion below produces, said in the stream so that players undo it alike.
        codec->color_range = AVCOL_RANGE_MPEG;
        codec->colorspace = AVCOL_SPC_SMPTE170M;
        codec->color_primaries = AVCOL_PRI_SMPTE170M;
        codec->color_trc = AVCOL_TRC_SMPTE170M;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        av_dict_set_int(&options, "crf", s.crf, 0);
        // The rate factor keeps the quality; the fastest preset only makes the file larger, and
        // keeps the encoder up with the drawing on two cores.
        av_dict_set(&options, "preset", "ultrafast", 0);
        int error = avcodec_open2(codec, h264, &options);
        av_dict_free(&options);
        if (error < 0)
            return Result::failure("the H.264 encoder refused the settings: " + avText(error));

        stream = avformat_new_stream(format, nullptr);
        if (!stream) return Result::failure("out of memory");
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;
        if (avcodec_parameters_from_context(stream->codecpar, codec) < 0)
            return Result::failure("out of memory");

        constexpr int BUFFER = 1 << 16;
        auto* buffer = static_cast<unsigned char*>(av_malloc(BUFFER));
        if (!buffer) return Result::failure("out of memory");
        io = avio_alloc_context(buffer, BUFFER, 1, &sink, nullptr, writeBytes, seekBytes);
        if (!io) {
            av_free(buffer);
            return Result::failure("out of memory");
        }
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        error = avformat_write_header(format, nullptr);
        if (error < 0) return Result::failure(avText(error));

        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!frame || !packet) return Result::failure("out of memory");
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = w;
        frame->height = h;
        if (av_frame_get_buffer(frame, 0) < 0) return Result::failure("out of memory");
        convert = sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AV_PIX_FMT_YUV420P,
                                 SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr,
                                 nullptr, nullptr);
        if (!convert) return Result::failure("cannot convert RGB to yuv420p");
        return Result::success();
    }

    // Sends a frame (null: the end of the stream) and writes every packet that comes out.
    Result encode(const AVFrame* input) {
        int error = avcodec_send_frame(codec, input);
        if (error < 0) return Result::failure("the H.264 encoder failed: " + avText(error));
        for (;;) {
            error = avcodec_receive_packet(codec, packet);
            if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return Result::success();
            if (error < 0) return Result::failure("the H.264 encoder failed: " + avText(error));
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            error = av_interleaved_write_frame(format, packet);
            if (error < 0) return Result::failure(avText(error));
        }
    }

    Result add(const std::vector<unsigned char>& rgb) override {
        const int rowBytes = 3 * width;
        const unsigned char* top;
        int stride;
        if (width == codec->width && height == codec->height) {
            // Upright by reading the rows backwards.
            top = rgb.data() + static_cast<std::size_t>(height - 1) * rowBytes;
            stride = -rowBytes;
        } else {
            const int w = codec->width, h = codec->height;
            padded.resize(static_cast<std::size_t>(w) * h * 3);
            for (int y = 0; y < h; ++y) {
                const unsigned char* from =
                    rgb.data() +
                    static_cast<std::size_t>(height - 1 - std::min(y, height - 1)) * rowBytes;
                unsigned char* to = padded.data() + static_cast<std::size_t>(y) * w * 3;
                std::memcpy(to, from, rowBytes);
                if (w > width) std::memcpy(to + rowBytes, from + rowBytes - 3, 3);
            }
            top = padded.data();
            stride = 3 * w;
        }
        if (av_frame_make_writable(frame) < 0) return Result::failure("out of memory");
        const uint8_t* planes[1] = {top};
        const int strides[1] = {stride};
        sws_scale(convert, planes, strides, 0, codec->height, frame->data, frame->linesize);
        frame->pts = next++;
        return encode(frame);
    }

    Result end() override {
        if (Result encoded = encode(nullptr); !encoded) return encoded;
        const int error = av_write_trailer(format);
        if (error < 0) return Result::failure(avText(error));
        avio_flush(io);
        if (io->error < 0) return Result::failure(avText(io->error));
        return Result::success();
    }
};

}  // namespace

namespace {

std::string versionText(unsigned version) {
    return std::to_string(AV_VERSION_MAJOR(version)) + "." +
           std::to_string(AV_VERSION_MINOR(version)) + "." +
           std::to_string(AV_VERSION_MICRO(version));
}

// x264 is loaded with libavcodec; its library's name carries its build number
// (libx264.so.164), which is how x264 names its versions ("core 164").
int addX264(dl_phdr_info* info, size_t, void* data) {
    const char* name = info->dlpi_name ? std::strstr(info->dlpi_name, "libx264.so.") : nullptr;
    if (name) *static_cast<std::string*>(data) = "core " + std::string(name + 11);
    return name ? 1 : 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* korvelVideoLibraries() {
    static const std::string text = [] {
        std::string lines = "libavcodec\t" + versionText(avcodec_version()) + "\n" +
                            "libavformat\t" + versionText(avformat_version()) + "\n" +
                            "libswscale\t" + versionText(swscale_version()) + "\n" + "libavutil\t" +
                            versionText(avutil_version());
        // The encoder the videos are written with, as open() chooses it.
        const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
        if (h264) {
            std::string x264;
            dl_iterate_phdr(addX264, &x264);
            lines += "\nx264\t" + (x264.empty() ? std::string("(through libavcodec)") : x264);
        } else if ((h264 = avcodec_find_encoder(AV_CODEC_ID_H264))) {
            lines += std::string("\n") + h264->name + "\t(H.264 encoder)";
        }
        return lines;
    }();
    return text.c_str();
}

extern "C" __attribute__((visibility("default"))) VideoEncoder* korvelMakeVideoEncoder(
    int interfaceVersion) {
    if (interfaceVersion != VIDEO_ENCODER_INTERFACE) return nullptr;
    return new H264Encoder();
}
