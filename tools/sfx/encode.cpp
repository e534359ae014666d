// WAV writing by hand and Ogg Vorbis through libvorbisenc.
#include "encode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace sfx {

namespace {

// Low byte first, as RIFF files require: 0x1234 is written as 34 12. Higher bits of v are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Leaves out the terminating zero, since chunk tags are bare characters.
void PutText(std::vector<std::uint8_t>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

// The page points into memory owned by the Ogg stream, which later stream calls may reuse, so its
// bytes are copied out at once.
void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const Clip& clip) {
  const auto dataBytes = static_cast<std::uint32_t>(clip.pcm.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutText(out, "RIFF");
  // The RIFF size leaves out the 8 bytes of the tag and of this field: 44 + dataBytes - 8. One
  // second at 44100 Hz has 88200 data bytes and stores 88236 here.
  Put32(out, 36 + dataBytes);
  PutText(out, "WAVEfmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<std::uint32_t>(clip.rate));
  // Bytes per second: one channel of 2 bytes, so 88200 at 44100 Hz. The next two fields, bytes per
  // frame and bits per sample, must agree with it.
  Put32(out, static_cast<std::uint32_t>(clip.rate * 2));
  Put16(out, 2);
  Put16(out, 16);
  PutText(out, "data");
  Put32(out, dataBytes);
  for (std::int16_t s : clip.pcm) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

std::vector<std::uint8_t> EncodeOgg(const Clip& clip, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, clip.rate, quality) != 0) {
    // These C structs have no destructors, so the info has to be released by hand before the
    // throw.
    vorbis_info_clear(&info);
    throw std::runtime_error("the Vorbis encoder refuses " + std::to_string(clip.rate) + " Hz");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "TITLE", clip.name.c_str());
  vorbis_comment_add_tag(&comment, "ENCODER", "zorvane-sfx");

  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x5A6F7276);  // fixed serial: identical output on every run

  std::vector<std::uint8_t> out;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  // Vorbis demands these three headers in this order, with audio starting on a new page; the flush
  // loop below forces that page break.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  // Hands every finished block to the stream and keeps the pages it completes.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // No packet is requested here because the bitrate manager takes the block and hands out the
      // finished packets below.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
      }
    }
  };
  constexpr std::size_t kChunk = 4096;
  for (std::size_t pos = 0; pos < clip.pcm.size(); pos += kChunk) {
    const std::size_t n = std::min(kChunk, clip.pcm.size() - pos);
    // The buffer has to be requested anew for each chunk and filled before vorbis_analysis_wrote.
    // For 10000 samples the chunks are 4096, 4096 and 1808.
    float** channels = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) channels[0][i] = clip.pcm[pos + i] / 32768.0f;
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);  // end of stream
  // The end mark lets the encoder release the blocks it was still holding back for lookahead;
  // without this second drain the end of the clip would be lost.
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  // Torn down in reverse order of setup, since the block relies on the dsp state and that on the
  // info, which goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<std::uint8_t> Encode(const Clip& clip) {
  return clip.format == Format::Wav ? EncodeWav(clip) : EncodeOgg(clip, 0.3f);
}

}  // namespace sfx
