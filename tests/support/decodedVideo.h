// A video file read back with libavformat and libavcodec, for tests that check what was written:
// the stream's codec, pixel format, size and frame rate, the number of frames, and the first and
// last frames as RGB (top row first), converted as players convert them.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <string>
#include <vector>

struct DecodedVideo {
    std::string codec;        // "h264"
    std::string pixelFormat;  // "yuv420p"
    int width = 0, height = 0;
    int rateNum = 0, rateDen = 0;  // the stream's average frame rate
    int frames = 0;
    std::vector<unsigned char> first, last;  // width x height RGB
};

// Empty when the file was read to its end, else why not.
inline std::string decodeVideo(const std::string& path, DecodedVideo& out) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return "cannot open";
    std::string problem;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* convert = nullptr;
    const AVCodec* decoder = nullptr;
    int index = -1;
    auto receive = [&]() {
        while (avcodec_receive_frame(codec, frame) == 0) {
            ++out.frames;
            convert = sws_getCachedContext(
                convert, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                frame->width, frame->height, AV_PIX_FMT_RGB24,
                SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
            // The converter's vector code may write a little past the last pixel.
            const std::size_t size = static_cast<std::size_t>(frame->width) * frame->height * 3;
            out.last.assign(size + 64, 0);
            uint8_t* planes[1] = {out.last.data()};
            const int strides[1] = {3 * frame->width};
            sws_scale(convert, frame->data, frame->linesize, 0, frame->height, planes, strides);
            out.last.resize(size);
            if (out.frames == 1) out.first = out.last;
        }
    };
    if (avformat_find_stream_info(format, nullptr) < 0) {
        problem = "no stream info";
    } else if ((index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0)) < 0) {
        problem = "no video stream";
    } else {
        const AVStream* stream = format->streams[index];
        const AVCodecParameters* p = stream->codecpar;
        out.codec = avcodec_get_name(p->codec_id);
        const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(p->format));
        out.pixelFormat = name ? name : "";
        out.width = p->width;
        out.height = p->height;
        out.rateNum = stream->avg_frame_rate.num;
        out.rateDen = stream->avg_frame_rate.den;
        codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, p);
        if (avcodec_open2(codec, decoder, nullptr) < 0) {
            problem = "cannot open the decoder";
        } else {
            while (av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
                    receive();
                av_packet_unref(packet);
            }
            avcodec_send_packet(codec, nullptr);
            receive();
        }
    }
    sws_freeContext(convert);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return problem;
}

// Peak signal-to-noise ratio in dB of a (aw wide) against b (w x h, both RGB, top row first),
// over b's w x h pixels; infinity when they are equal.
inline double psnr(const std::vector<unsigned char>& a, int aw, const std::vector<unsigned char>& b,
                   int w, int h) {
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 3 * w; ++x) {
            const double d =
                double(a[(std::size_t(y) * aw) * 3 + x]) - b[std::size_t(y) * w * 3 + x];
            sum += d * d;
        }
    const double mse = sum / (3.0 * w * h);
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}
