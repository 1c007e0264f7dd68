// The software mixer: voices, their clocks, and the mix into stereo float.
// A voice's clock is a source frame plus a remainder counted in output
// frames (frame + num / outputRate), stepped by whole integers, so mixing N
// frames and advancing by N frames always agree.
#include "engine/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kChunk = 1024;  // source frames decoded at a time per voice
const float kSilence[2] = {0.0f, 0.0f};

}  // namespace

struct Mixer::Impl {
    struct Voice {
        bool used = false;
        std::unique_ptr<AudioDecoder> dec;
        int channels = 0, rate = 0;
        int64_t length = 0;  // source frames
        bool playing = false, paused = false, loop = false;
        int volume = 100;
        // Side gains of the pan.
        float panLeft = 1.0f, panRight = 1.0f;
        int64_t frame = 0;  // source frame now sounding
        int64_t num = 0;    // fraction of a source frame, in 1 / outRate
        // Decoded window of stereo frames [bufStart, bufStart + bufCount).
        std::vector<float> buf;
        int64_t bufStart = 0;
        int bufCount = 0;
        int64_t decoderNext = -1;      // frame the decoder reads next; -1 unknown
        float head[2] = {0.0f, 0.0f};  // frame 0, for interpolating across a loop
    };

    int outRate;
    std::vector<Voice> voices;
    std::vector<float> scratch;  // one decoded chunk at the source's layout
    double advanceCarry = 0.0;

    explicit Impl(int rate) : outRate(rate), scratch(static_cast<size_t>(kChunk) * kAudioMaxChannels) {}

    Voice* Get(int id) {
        if (id < 0 || id >= static_cast<int>(voices.size()) || !voices[id].used) return nullptr;
        return &voices[id];
    }
    const Voice* Get(int id) const {
        if (id < 0 || id >= static_cast<int>(voices.size()) || !voices[id].used) return nullptr;
        return &voices[id];
    }

    // Decodes `count` frames into the voice's window at `at`, as stereo.
    // A decoder that runs dry early is padded with silence up to the length.
    int Decode(Voice& v, int at, int count) {
        int got = 0;
        if (v.decoderNext >= 0) {
            while (got < count) {
                int n = v.dec->Read(scratch.data(), count - got);
                if (n <= 0) break;
                const float* src = scratch.data();
                float* dst = &v.buf[static_cast<size_t>(at + got) * 2];
                if (v.channels == 1) {
                    for (int i = 0; i < n; ++i) dst[2 * i] = dst[2 * i + 1] = src[i];
                } else {
                    for (int i = 0; i < n; ++i) {
                        dst[2 * i] = src[i * v.channels];
                        dst[2 * i + 1] = src[i * v.channels + 1];
                    }
                }
                got += n;
            }
            v.decoderNext += got;
        }
        if (got < count) std::fill(v.buf.begin() + (at + got) * 2, v.buf.begin() + (at + count) * 2, 0.0f);
        return got;
    }

    // Makes frame k (0 <= k < length) part of the window.
    void Fill(Voice& v, int64_t k) {
        int keep = 0;
        if (v.bufCount > 0 && k == v.bufStart + v.bufCount && v.decoderNext == k) {
            // Straight on: keep the last frame for interpolation.
            std::memmove(v.buf.data(), &v.buf[static_cast<size_t>(v.bufCount - 1) * 2], 2 * sizeof(float));
            v.bufStart = k - 1;
            keep = 1;
        } else {
            if (v.decoderNext != k) v.decoderNext = v.dec->Seek(k) ? k : -1;
            v.bufStart = k;
        }
        int want = static_cast<int>(std::min<int64_t>(kChunk - keep, v.length - k));
        Decode(v, keep, want);
        v.bufCount = keep + want;
    }

    const float* Frame(Voice& v, int64_t k) {
        if (k >= v.length) return v.loop ? v.head : kSilence;
        if (k < v.bufStart || k >= v.bufStart + v.bufCount) Fill(v, k);
        return &v.buf[static_cast<size_t>(k - v.bufStart) * 2];
    }

    // Steps the voice's clock by n output frames; wraps or ends it.
    void Step(Voice& v, int64_t n) {
        int64_t total = v.num + n * v.rate;
        v.frame += total / outRate;
        v.num = total % outRate;
        if (v.frame >= v.length) {
            if (v.loop && v.length > 0) {
                v.frame %= v.length;
            } else {
                v.frame = v.length;
                v.num = 0;
                v.playing = false;
            }
        }
    }

    void Mix(Voice& v, float* out, int frames) {
        const float gain = v.volume / 100.0f;
        const float gainLeft = gain * v.panLeft, gainRight = gain * v.panRight;
        const float scale = 1.0f / static_cast<float>(outRate);
        for (int j = 0; j < frames && v.playing; ++j) {
            const float* a = Frame(v, v.frame);
            float l = a[0], r = a[1];
            if (v.num != 0) {
                const float* b = Frame(v, v.frame + 1);
                float t = static_cast<float>(v.num) * scale;
                l += (b[0] - l) * t;
                r += (b[1] - r) * t;
            }
            out[2 * j] += l * gainLeft;
            out[2 * j + 1] += r * gainRight;
            Step(v, 1);
        }
    }
};

Mixer::Mixer(int outputRate) : impl_(std::make_unique<Impl>(outputRate)) {}
Mixer::~Mixer() = default;

int Mixer::OutputRate() const { return impl_->outRate; }

int Mixer::AddVoice(std::unique_ptr<AudioDecoder> decoder) {
    if (!decoder || decoder->LengthFrames() < 0 || decoder->SampleRate() <= 0 || decoder->Channels() < 1 ||
        decoder->Channels() > kAudioMaxChannels)
        return -1;
    auto& voices = impl_->voices;
    int id = 0;
    while (id < static_cast<int>(voices.size()) && voices[id].used) ++id;
    if (id == static_cast<int>(voices.size())) voices.emplace_back();
    Impl::Voice& v = voices[id];
    v = Impl::Voice();
    v.used = true;
    v.channels = decoder->Channels();
    v.rate = decoder->SampleRate();
    v.length = decoder->LengthFrames();
    v.dec = std::move(decoder);
    v.buf.assign(static_cast<size_t>(kChunk) * 2, 0.0f);
    // The first chunk is decoded now, so starting the voice costs the audio
    // thread nothing and frame 0 is at hand for loops.
    v.decoderNext = 0;
    v.bufStart = 0;
    v.bufCount = static_cast<int>(std::min<int64_t>(kChunk, v.length));
    impl_->Decode(v, 0, v.bufCount);
    if (v.bufCount > 0) {
        v.head[0] = v.buf[0];
        v.head[1] = v.buf[1];
    }
    return id;
}

std::unique_ptr<AudioDecoder> Mixer::RemoveVoice(int voice) {
    Impl::Voice* v = impl_->Get(voice);
    if (!v) return nullptr;
    std::unique_ptr<AudioDecoder> dec = std::move(v->dec);
    *v = Impl::Voice();
    return dec;
}

void Mixer::Play(int voice, bool loop, int volume, int pan) {
    Impl::Voice* v = impl_->Get(voice);
    if (!v) return;
    v->loop = loop;
    v->volume = std::clamp(volume, 0, 100);
    // sqrt(2) (cos, sin) of an angle from 0 (left) to pi/2 (right): the power
    // of the two sides stays that of the centre, where both gains are 1.
    pan = std::clamp(pan, -100, 100);
    const double angle = (pan + 100) * (std::acos(-1.0) / 400.0);
    v->panLeft = pan == 0 ? 1.0f : static_cast<float>(std::sqrt(2.0) * std::cos(angle));
    v->panRight = pan == 0 ? 1.0f : static_cast<float>(std::sqrt(2.0) * std::sin(angle));
    v->frame = 0;
    v->num = 0;
    v->paused = false;
    v->playing = v->length > 0;
}

void Mixer::SetVolume(int voice, int volume) {
    if (Impl::Voice* v = impl_->Get(voice)) v->volume = std::clamp(volume, 0, 100);
}

void Mixer::Pause(int voice) {
    if (Impl::Voice* v = impl_->Get(voice)) v->paused = true;
}

void Mixer::Resume(int voice) {
    if (Impl::Voice* v = impl_->Get(voice)) v->paused = false;
}

double Mixer::Position(int voice) const {
    const Impl::Voice* v = impl_->Get(voice);
    if (!v) return 0.0;
    return (static_cast<double>(v->frame) + static_cast<double>(v->num) / impl_->outRate) / v->rate;
}

void Mixer::SetPosition(int voice, double seconds) {
    Impl::Voice* v = impl_->Get(voice);
    if (!v || !std::isfinite(seconds)) return;
    double f = std::floor(std::max(seconds, 0.0) * v->rate);
    v->num = 0;
    if (f < static_cast<double>(v->length)) {
        v->frame = static_cast<int64_t>(f);
    } else if (v->loop && v->length > 0) {
        v->frame = static_cast<int64_t>(std::fmod(f, static_cast<double>(v->length)));
    } else {
        v->frame = v->length;
        v->playing = false;
    }
}

double Mixer::Length(int voice) const {
    const Impl::Voice* v = impl_->Get(voice);
    return v ? static_cast<double>(v->length) / v->rate : 0.0;
}

bool Mixer::Playing(int voice) const {
    const Impl::Voice* v = impl_->Get(voice);
    return v && v->playing;
}

bool Mixer::Paused(int voice) const {
    const Impl::Voice* v = impl_->Get(voice);
    return v && v->paused;
}

int Mixer::Volume(int voice) const {
    const Impl::Voice* v = impl_->Get(voice);
    return v ? v->volume : 0;
}

int Mixer::VoiceCount() const {
    int n = 0;
    for (const Impl::Voice& v : impl_->voices) n += v.used;
    return n;
}

void Mixer::Render(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    for (Impl::Voice& v : impl_->voices)
        if (v.used && v.playing && !v.paused) impl_->Mix(v, out, frames);
    for (size_t i = 0; i < static_cast<size_t>(frames) * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::Advance(double seconds) {
    if (!(seconds > 0.0)) return;
    // Whole output frames only; the rest carries to the next call. The small
    // bias keeps 1/60 s at 44100 Hz from rounding down to 734.
    impl_->advanceCarry += seconds * impl_->outRate;
    double whole = std::floor(impl_->advanceCarry + 1e-6);
    impl_->advanceCarry = std::max(0.0, impl_->advanceCarry - whole);
    int64_t n = static_cast<int64_t>(whole);
    if (n <= 0) return;
    for (Impl::Voice& v : impl_->voices)
        if (v.used && v.playing && !v.paused) impl_->Step(v, n);
}
