// Sound decoders: WAV through SDL's loader (held as float in memory) after
// our own check of its chunk sizes, OGG
// Vorbis through stb_vorbis and MP3 through libmpg123, both streaming from the
// file's bytes. Also the content sniffing that picks one of them.
#include "engine/audio_decode.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

// The Vorbis implementation comes from libstb.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace {

bool RateAndChannelsOk(int rate, int channels) {
    return channels >= 1 && channels <= kAudioMaxChannels && rate >= kAudioMinRate && rate <= kAudioMaxRate;
}

bool LengthOk(int64_t frames, int rate) {
    return frames >= 0 && frames <= kAudioMaxSeconds * rate && frames < (static_cast<int64_t>(1) << 31);
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// SDL's loader allocates what a chunk declares before reading it. Every chunk
// up to the sound data must lie within the bytes present, with a whole "fmt "
// before the "data" chunk. Returns the length SDL is shown (up to the end of
// the data), 0 when a declared size is more than the file holds.
size_t WavCheckedLength(const std::vector<uint8_t>& bytes) {
    size_t pos = 12;  // after "RIFF", its size and "WAVE"
    bool format = false;
    while (pos <= bytes.size() && bytes.size() - pos >= 8) {
        const uint32_t size = Le32(&bytes[pos + 4]);
        const size_t body = pos + 8;
        if (size > bytes.size() - body) return 0;
        if (std::memcmp(&bytes[pos], "fmt ", 4) == 0) {
            if (size < 16) return 0;
            format = true;
        }
        if (std::memcmp(&bytes[pos], "data", 4) == 0) return format ? body + size : 0;
        pos = body + size + (size & 1);  // chunks start on even offsets
    }
    return 0;
}

// ---- WAV: small effects, so the whole sound is decoded up front.
class WavDecoder final : public AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> Open(const std::vector<uint8_t>& bytes) {
        const size_t length = WavCheckedLength(bytes);
        if (length == 0) return nullptr;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(length));
        if (!rw) return nullptr;
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return nullptr;
        std::unique_ptr<WavDecoder> dec(new WavDecoder);
        bool ok = dec->Convert(spec, buf, len);
        SDL_FreeWAV(buf);
        if (!ok) return nullptr;
        return dec;
    }

    int Channels() const override { return channels_; }
    int SampleRate() const override { return rate_; }
    int Read(float* out, int frames) override {
        int64_t n = std::min<int64_t>(frames, length_ - pos_);
        if (n <= 0) return 0;
        std::memcpy(out, samples_.data() + pos_ * channels_, static_cast<size_t>(n * channels_) * sizeof(float));
        pos_ += n;
        return static_cast<int>(n);
    }
    bool Seek(int64_t frame) override {
        if (frame < 0 || frame > length_) return false;
        pos_ = frame;
        return true;
    }
    int64_t LengthFrames() const override { return length_; }

private:
    bool Convert(const SDL_AudioSpec& spec, const Uint8* buf, Uint32 len) {
        channels_ = spec.channels;
        rate_ = spec.freq;
        if (!RateAndChannelsOk(rate_, channels_)) return false;
        int bytesPerSample = SDL_AUDIO_BITSIZE(spec.format) / 8;
        if (bytesPerSample <= 0) return false;
        length_ = static_cast<int64_t>(len) / (bytesPerSample * channels_);
        if (!LengthOk(length_, rate_)) return false;
        size_t count = static_cast<size_t>(length_ * channels_);
        samples_.resize(count);
        switch (spec.format) {
            case AUDIO_U8:
                for (size_t i = 0; i < count; ++i) samples_[i] = (static_cast<int>(buf[i]) - 128) / 128.0f;
                return true;
            case AUDIO_S8:
                for (size_t i = 0; i < count; ++i) samples_[i] = static_cast<int8_t>(buf[i]) / 128.0f;
                return true;
            case AUDIO_S16LSB:
                for (size_t i = 0; i < count; ++i) {
                    int16_t v = static_cast<int16_t>(static_cast<uint16_t>(buf[2 * i] | (buf[2 * i + 1] << 8)));
                    samples_[i] = v / 32768.0f;
                }
                return true;
            case AUDIO_S32LSB:
                for (size_t i = 0; i < count; ++i) {
                    uint32_t u = static_cast<uint32_t>(buf[4 * i]) | static_cast<uint32_t>(buf[4 * i + 1]) << 8 |
                                 static_cast<uint32_t>(buf[4 * i + 2]) << 16 |
                                 static_cast<uint32_t>(buf[4 * i + 3]) << 24;
                    samples_[i] = static_cast<float>(static_cast<double>(static_cast<int32_t>(u)) / 2147483648.0);
                }
                return true;
            case AUDIO_F32LSB:
                for (size_t i = 0; i < count; ++i) {
                    uint32_t u = static_cast<uint32_t>(buf[4 * i]) | static_cast<uint32_t>(buf[4 * i + 1]) << 8 |
                                 static_cast<uint32_t>(buf[4 * i + 2]) << 16 |
                                 static_cast<uint32_t>(buf[4 * i + 3]) << 24;
                    float f;
                    std::memcpy(&f, &u, 4);
                    samples_[i] = f;
                }
                return true;
            default: return false;
        }
    }

    std::vector<float> samples_;
    int channels_ = 0, rate_ = 0;
    int64_t length_ = 0, pos_ = 0;
};

// ---- OGG Vorbis
// stb_vorbis trusts the file: some broken headers make it read or free
// memory it does not own. Before it sees the bytes, every Ogg page must be
// whole with a matching checksum, and the comment header's lengths must fit
// in its packet.
uint32_t OggCrc(const uint8_t* data, size_t size) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    return crc;
}

bool OggLooksSound(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> page;
    std::vector<uint8_t> packet;  // the packet being gathered
    int packetsDone = 0;
    std::vector<uint8_t> commentPacket;
    size_t pos = 0;
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 27 || std::memcmp(&bytes[pos], "OggS", 4) != 0 || bytes[pos + 4] != 0) return false;
        size_t segments = bytes[pos + 26];
        if (bytes.size() - pos < 27 + segments) return false;
        const uint8_t* lacing = &bytes[pos + 27];
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += lacing[i];
        size_t pageSize = 27 + segments + body;
        if (bytes.size() - pos < pageSize) return false;
        page.assign(bytes.begin() + pos, bytes.begin() + pos + pageSize);
        uint32_t stored = Le32(&page[22]);
        std::memset(&page[22], 0, 4);
        if (OggCrc(page.data(), page.size()) != stored) return false;
        // Gather the first two packets (identification, comments).
        size_t at = 27 + segments;
        for (size_t i = 0; i < segments && packetsDone < 2; ++i) {
            packet.insert(packet.end(), page.begin() + at, page.begin() + at + lacing[i]);
            at += lacing[i];
            if (lacing[i] < 255) {
                if (++packetsDone == 2) commentPacket.swap(packet);
                packet.clear();
            }
        }
        pos += pageSize;
    }
    // Comment header: 7-byte tag, vendor string, count, then each comment.
    const std::vector<uint8_t>& c = commentPacket;
    if (c.size() < 7 + 4) return false;
    size_t at = 7;
    uint32_t vendor = Le32(&c[at]);
    at += 4;
    if (vendor > c.size() - at) return false;
    at += vendor;
    if (c.size() - at < 4) return false;
    uint32_t count = Le32(&c[at]);
    at += 4;
    if (count > (c.size() - at) / 4) return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (c.size() - at < 4) return false;
        uint32_t len = Le32(&c[at]);
        at += 4;
        if (len > c.size() - at) return false;
        at += len;
    }
    return true;
}

class VorbisDecoder final : public AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> Open(std::vector<uint8_t> bytes) {
        if (bytes.size() > static_cast<size_t>(INT32_MAX) || !OggLooksSound(bytes)) return nullptr;
        std::unique_ptr<VorbisDecoder> dec(new VorbisDecoder);
        dec->bytes_ = std::move(bytes);
        // stb_vorbis works inside an arena of ours: broken headers then can
        // neither ask for gigabytes nor make it free pointers it never set
        // (which its own allocator path does on some corrupt files).
        for (size_t arena : {kVorbisArena, kVorbisArenaMax}) {
            dec->arena_.assign(arena, 0);
            stb_vorbis_alloc alloc{dec->arena_.data(), static_cast<int>(arena)};
            int error = 0;
            dec->v_ = stb_vorbis_open_memory(dec->bytes_.data(), static_cast<int>(dec->bytes_.size()), &error, &alloc);
            if (dec->v_ || error != VORBIS_outofmem) break;
        }
        if (!dec->v_) return nullptr;
        dec->ShrinkArena();
        stb_vorbis_info info = stb_vorbis_get_info(dec->v_);
        dec->channels_ = info.channels;
        dec->rate_ = static_cast<int>(info.sample_rate);
        if (!RateAndChannelsOk(dec->rate_, dec->channels_)) return nullptr;
        // 0 means the last page gave no length; the caller counts instead.
        unsigned n = stb_vorbis_stream_length_in_samples(dec->v_);
        if (n != 0) {
            if (!LengthOk(static_cast<int64_t>(n), dec->rate_)) return nullptr;
            dec->length_ = n;
        }
        return dec;
    }
    ~VorbisDecoder() override {
        if (v_) stb_vorbis_close(v_);
    }

    // Opens again in an arena of the size the first open measured, so a
    // short effect keeps about 200 KB instead of the whole first guess.
    void ShrinkArena() {
        stb_vorbis_info info = stb_vorbis_get_info(v_);
        size_t need = static_cast<size_t>(info.setup_memory_required) +
                      std::max(info.temp_memory_required, info.setup_temp_memory_required) + 16 * 1024;
        if (need * 2 > arena_.size()) return;
        std::vector<char> smaller(need, 0);
        stb_vorbis_alloc alloc{smaller.data(), static_cast<int>(need)};
        int error = 0;
        stb_vorbis* v = stb_vorbis_open_memory(bytes_.data(), static_cast<int>(bytes_.size()), &error, &alloc);
        if (!v) return;
        stb_vorbis_close(v_);
        v_ = v;
        arena_.swap(smaller);
    }

    // Ordinary files need about 250 KB.
    static constexpr size_t kVorbisArena = 512 * 1024;
    static constexpr size_t kVorbisArenaMax = 4 * 1024 * 1024;

    int Channels() const override { return channels_; }
    int SampleRate() const override { return rate_; }
    int Read(float* out, int frames) override {
        int total = 0;
        while (total < frames) {
            int n = stb_vorbis_get_samples_float_interleaved(v_, channels_, out + total * channels_,
                                                             (frames - total) * channels_);
            if (n <= 0) break;
            total += n;
        }
        return total;
    }
    bool Seek(int64_t frame) override {
        if (frame < 0 || (length_ >= 0 && frame > length_)) return false;
        if (frame == 0) return stb_vorbis_seek_start(v_) != 0;
        return stb_vorbis_seek(v_, static_cast<unsigned>(frame)) != 0;
    }
    int64_t LengthFrames() const override { return length_; }

private:
    std::vector<uint8_t> bytes_;  // stb_vorbis reads straight from here
    std::vector<char> arena_;     // and keeps all its state in here
    stb_vorbis* v_ = nullptr;
    int channels_ = 0, rate_ = 0;
    int64_t length_ = -1;
};

// ---- MP3 through a reader over the bytes, so seeking works like on a file.
class Mp3Decoder final : public AudioDecoder {
public:
    static std::unique_ptr<AudioDecoder> Open(std::vector<uint8_t> bytes) {
        static std::once_flag initOnce;
        std::call_once(initOnce, [] { mpg123_init(); });
        std::unique_ptr<Mp3Decoder> dec(new Mp3Decoder);
        dec->bytes_ = std::move(bytes);
        int err = MPG123_OK;
        dec->mh_ = mpg123_new(nullptr, &err);
        if (!dec->mh_) return nullptr;
        mpg123_handle* mh = dec->mh_;
        mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
        // Float output at whatever rate and layout the file has.
        mpg123_format_none(mh);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_replace_reader_handle(mh, &Mp3Decoder::ReadCb, &Mp3Decoder::SeekCb, nullptr) != MPG123_OK)
            return nullptr;
        if (mpg123_open_handle(mh, dec.get()) != MPG123_OK) return nullptr;
        long rate = 0;
        int channels = 0, encoding = 0;
        if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK) return nullptr;
        if (encoding != MPG123_ENC_FLOAT_32) return nullptr;
        dec->rate_ = static_cast<int>(rate);
        dec->channels_ = channels;
        if (!RateAndChannelsOk(dec->rate_, dec->channels_)) return nullptr;
        // Walking the frame headers gives the exact length and a seek index.
        if (mpg123_scan(mh) == MPG123_OK) {
            off_t n = mpg123_length(mh);
            if (n >= 0) {
                if (!LengthOk(static_cast<int64_t>(n), dec->rate_)) return nullptr;
                dec->length_ = n;
            }
        }
        return dec;
    }
    ~Mp3Decoder() override {
        if (mh_) {
            mpg123_close(mh_);
            mpg123_delete(mh_);
        }
    }

    int Channels() const override { return channels_; }
    int SampleRate() const override { return rate_; }
    int Read(float* out, int frames) override {
        size_t want = static_cast<size_t>(frames) * static_cast<size_t>(channels_) * sizeof(float);
        size_t got = 0;
        auto* dst = reinterpret_cast<unsigned char*>(out);
        while (got < want) {
            size_t done = 0;
            int r = mpg123_read(mh_, dst + got, want - got, &done);
            got += done;
            if (r == MPG123_NEW_FORMAT) continue;
            if (r != MPG123_OK || done == 0) break;
        }
        return static_cast<int>(got / (static_cast<size_t>(channels_) * sizeof(float)));
    }
    bool Seek(int64_t frame) override {
        if (frame < 0 || (length_ >= 0 && frame > length_)) return false;
        return mpg123_seek(mh_, static_cast<off_t>(frame), SEEK_SET) >= 0;
    }
    int64_t LengthFrames() const override { return length_; }

private:
    static ssize_t ReadCb(void* handle, void* buf, size_t count) {
        auto* self = static_cast<Mp3Decoder*>(handle);
        size_t left = self->bytes_.size() - self->pos_;
        size_t n = std::min(count, left);
        std::memcpy(buf, self->bytes_.data() + self->pos_, n);
        self->pos_ += n;
        return static_cast<ssize_t>(n);
    }
    static off_t SeekCb(void* handle, off_t offset, int whence) {
        auto* self = static_cast<Mp3Decoder*>(handle);
        int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<int64_t>(self->pos_)
                                            : static_cast<int64_t>(self->bytes_.size());
        int64_t to = base + static_cast<int64_t>(offset);
        if (to < 0 || to > static_cast<int64_t>(self->bytes_.size())) return -1;
        self->pos_ = static_cast<size_t>(to);
        return static_cast<off_t>(to);
    }

    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
    mpg123_handle* mh_ = nullptr;
    int channels_ = 0, rate_ = 0;
    int64_t length_ = -1;
};

bool IsMpegFrameHeader(const uint8_t* b) {
    if (b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return false;
    int version = (b[1] >> 3) & 3;  // 1 is reserved
    int layer = (b[1] >> 1) & 3;    // 0 is reserved
    int bitrate = b[2] >> 4;        // 15 is invalid
    int rate = (b[2] >> 2) & 3;     // 3 is reserved
    return version != 1 && layer != 0 && bitrate != 15 && rate != 3;
}

// Reads a decoder through once to learn its length, then rewinds it.
bool MeasureLength(AudioDecoder& dec, int64_t& length) {
    std::vector<float> scratch(static_cast<size_t>(4096) * static_cast<size_t>(dec.Channels()));
    int64_t limit = kAudioMaxSeconds * dec.SampleRate();
    int64_t total = 0;
    for (;;) {
        int n = dec.Read(scratch.data(), 4096);
        if (n <= 0) break;
        total += n;
        if (total > limit) return false;
    }
    if (!dec.Seek(0)) return false;
    length = total;
    return true;
}

// Gives a decoder whose length came from reading it through.
class MeasuredDecoder final : public AudioDecoder {
public:
    MeasuredDecoder(std::unique_ptr<AudioDecoder> inner, int64_t length) : inner_(std::move(inner)), length_(length) {}
    int Channels() const override { return inner_->Channels(); }
    int SampleRate() const override { return inner_->SampleRate(); }
    int Read(float* out, int frames) override { return inner_->Read(out, frames); }
    bool Seek(int64_t frame) override { return frame <= length_ && inner_->Seek(frame); }
    int64_t LengthFrames() const override { return length_; }

private:
    std::unique_ptr<AudioDecoder> inner_;
    int64_t length_;
};

}  // namespace

AudioFormat DetectAudioFormat(const uint8_t* data, size_t size) {
    if (!data) return AudioFormat::Unknown;
    if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0)
        return AudioFormat::Wav;
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return AudioFormat::Vorbis;
    if (size >= 3 && std::memcmp(data, "ID3", 3) == 0) return AudioFormat::Mp3;
    if (size >= 4 && IsMpegFrameHeader(data)) return AudioFormat::Mp3;
    return AudioFormat::Unknown;
}

std::unique_ptr<AudioDecoder> OpenAudioDecoder(std::vector<uint8_t> bytes) {
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    std::unique_ptr<AudioDecoder> dec;
    switch (DetectAudioFormat(bytes.data(), bytes.size())) {
        case AudioFormat::Wav: dec = WavDecoder::Open(bytes); break;
        case AudioFormat::Vorbis: dec = VorbisDecoder::Open(std::move(bytes)); break;
        case AudioFormat::Mp3: dec = Mp3Decoder::Open(std::move(bytes)); break;
        case AudioFormat::Unknown: return nullptr;
    }
    if (!dec) return nullptr;
    if (dec->LengthFrames() < 0) {
        int64_t length = 0;
        if (!MeasureLength(*dec, length)) return nullptr;
        dec = std::make_unique<MeasuredDecoder>(std::move(dec), length);
    }
    return dec;
}
