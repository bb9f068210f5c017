// The FFmpeg calls the video stand-in makes, resolved once from the libraries when the first video opens:
// neither the game nor its test programs link FFmpeg, whose dependency tree would otherwise be mapped and
// relocated at every start. Compiled against FFmpeg's own headers, so every call keeps its exact type, and
// the libraries loaded are those of the headers' major versions.
#pragma once

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform
{
// Each call with its library: the table's fields and the names looked up are written from this one list.
#define CORVESSA_FFMPEG_CALLS(X)                                                                             \
    X(avutil, av_log_set_level)                                                                              \
    X(avutil, av_malloc)                                                                                     \
    X(avutil, av_free)                                                                                       \
    X(avutil, av_freep)                                                                                      \
    X(avutil, av_frame_alloc)                                                                                \
    X(avutil, av_frame_free)                                                                                 \
    X(avutil, av_frame_unref)                                                                                \
    X(avutil, av_frame_move_ref)                                                                             \
    X(avutil, av_image_alloc)                                                                                \
    X(swresample, swr_alloc_set_opts2)                                                                       \
    X(swresample, swr_init)                                                                                  \
    X(swresample, swr_free)                                                                                  \
    X(swresample, swr_get_out_samples)                                                                       \
    X(swresample, swr_convert)                                                                               \
    X(swscale, sws_getCachedContext)                                                                         \
    X(swscale, sws_scale)                                                                                    \
    X(swscale, sws_freeContext)                                                                              \
    X(avcodec, av_packet_alloc)                                                                              \
    X(avcodec, av_packet_free)                                                                               \
    X(avcodec, av_packet_unref)                                                                              \
    X(avcodec, avcodec_find_decoder)                                                                         \
    X(avcodec, avcodec_alloc_context3)                                                                       \
    X(avcodec, avcodec_free_context)                                                                         \
    X(avcodec, avcodec_parameters_to_context)                                                                \
    X(avcodec, avcodec_open2)                                                                                \
    X(avcodec, avcodec_flush_buffers)                                                                        \
    X(avcodec, avcodec_send_packet)                                                                          \
    X(avcodec, avcodec_receive_frame)                                                                        \
    X(avformat, avio_alloc_context)                                                                          \
    X(avformat, avio_context_free)                                                                           \
    X(avformat, avformat_alloc_context)                                                                      \
    X(avformat, avformat_open_input)                                                                         \
    X(avformat, avformat_find_stream_info)                                                                   \
    X(avformat, avformat_close_input)                                                                        \
    X(avformat, av_find_best_stream)                                                                         \
    X(avformat, av_read_frame)

struct SFfmpegCalls
{
#define CORVESSA_FFMPEG_FIELD(library, name) decltype(&::name) name = nullptr;
    CORVESSA_FFMPEG_CALLS(CORVESSA_FFMPEG_FIELD)
#undef CORVESSA_FFMPEG_FIELD
};

/// Loads the libraries and resolves the calls on the first use; after a failure, each call logs one line
/// naming the library (or call) that is missing and answers false again, without retrying.
bool LoadFfmpeg();
/// The resolved calls; only valid once LoadFfmpeg has answered true.
const SFfmpegCalls& Ff();
/// Every library back to its installed file (after SetVideoLibraryFile).
void RestoreInstalledFfmpeg();
} // namespace platform
