#include "Ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zv::sfx {

namespace {

// The encoder's state, cleared in the order libvorbis asks for whatever way we leave.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool analysing = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (analysing) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

void append(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

void writeOgg(const std::filesystem::path& path, const std::vector<float>& samples, int rate, float quality) {
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, 1, rate, quality) != 0)
        throw std::runtime_error("cannot write " + path.string() + ": the Vorbis encoder refuses " +
                                 std::to_string(rate) + " Hz at quality " + std::to_string(quality));
    vorbis_comment_add_tag(&e.comment, "ENCODER", "zentrovan-sfx");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    // A serial number from the file name, so that the same clip always gives the same bytes.
    const std::string name = path.filename().string();
    std::uint32_t serial = 2166136261u;
    for (unsigned char ch : name) serial = (serial ^ ch) * 16777619u;
    ogg_stream_init(&e.stream, static_cast<int>(serial & 0x7FFFFFFF));
    e.analysing = true;

    std::vector<unsigned char> bytes;
    ogg_packet id, comments, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &codebooks);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // The headers end on a page of their own, so that audio starts on a fresh page.
    while (ogg_stream_flush(&e.stream, &page) != 0) append(bytes, page);

    constexpr std::size_t kChunk = 4096;
    bool ended = false;
    for (std::size_t at = 0; !ended;) {
        const std::size_t n = std::min(kChunk, samples.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
            for (std::size_t k = 0; k < n; ++k) buffer[0][k] = std::clamp(samples[at + k], -1.0f, 1.0f);
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) {
                    append(bytes, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        if (n == 0) ended = true;
    }
    while (ogg_stream_flush(&e.stream, &page) != 0) append(bytes, page);

    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) throw std::runtime_error("cannot write " + path.string() + ": " + ec.message());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace zv::sfx
