// The engine's audio streams: each stream is one mixer voice, and its channel
// is the same handle. Every call is also reported to the backend's audio log.
//
// Handles are slot index + 1. Freed slots are not handed out again until the
// table has kStreamSlotsBeforeReuse slots, so a handle the game still holds
// after freeing it (a stale BgmChannel) stays dead instead of reaching some
// newer sound.
#include <algorithm>
#include <cstring>

#include "engine/core.h"

namespace {

constexpr size_t kStreamSlotsBeforeReuse = 4096;

headless::AudioEvent MakeEvent(headless::AudioEvent::Op op, uint32_t handle) {
    headless::AudioEvent e{};
    e.op = op;
    e.stream = handle;
    e.channel = handle;
    return e;
}

}  // namespace

EngineCore::Stream* EngineCore::FindStream(HSTREAM handle) {
    if (handle == 0 || handle > streams_.size()) return nullptr;
    Stream* s = &streams_[handle - 1];
    return s->used ? s : nullptr;
}

// With a size, `filename` points at the sound's bytes in memory.
HSTREAM EngineCore::Stream_Load(const char* filename, uint32_t size) {
    HSTREAM handle = 0;
    std::vector<uint8_t> bytes;
    bool haveBytes = false;
    // A decoder opened ahead on the reading thread: the frame only starts it.
    std::unique_ptr<AudioDecoder> dec = filename && size == 0 ? prefetch_.TakeSound(filename) : nullptr;
    if (dec) {
        // Nothing to read.
    } else if (filename && size > 0) {
        const auto* p = reinterpret_cast<const uint8_t*>(filename);
        bytes.assign(p, p + size);
        haveBytes = true;
    } else if (filename) {
        uint32_t n = 0;
        if (void* data = Resource_Load(filename, &n)) {
            const auto* p = static_cast<const uint8_t*>(data);
            bytes.assign(p, p + n);
            Resource_Free(data);
            haveBytes = true;
        }
    }
    // Decoding (an MP3 scan, say) happens outside the audio lock.
    if (!dec && haveBytes) dec = OpenAudioDecoder(std::move(bytes));
    if (dec) {
        BackendLockAudio();
        int voice = mixer_.AddVoice(std::move(dec));
        BackendUnlockAudio();
        if (voice >= 0) {
            size_t slot = streams_.size();
            if (slot >= kStreamSlotsBeforeReuse) {
                auto it = std::find_if(streams_.begin(), streams_.end(), [](const Stream& s) { return !s.used; });
                slot = static_cast<size_t>(it - streams_.begin());
            }
            if (slot == streams_.size()) streams_.emplace_back();
            streams_[slot].used = true;
            streams_[slot].voice = voice;
            handle = static_cast<HSTREAM>(slot + 1);
        }
    }
    BackendAudioEvent(MakeEvent(headless::AudioEvent::Load, handle));
    return handle;
}

void EngineCore::Stream_Free(HSTREAM stream) {
    BackendAudioEvent(MakeEvent(headless::AudioEvent::Free, stream));
    Stream* s = FindStream(stream);
    if (!s) return;
    BackendLockAudio();
    std::unique_ptr<AudioDecoder> dec = mixer_.RemoveVoice(s->voice);
    BackendUnlockAudio();
    s->used = false;
    s->voice = -1;
}

HCHANNEL EngineCore::Stream_Play(HSTREAM stream, bool loop, int volume, int pan) {
    headless::AudioEvent e = MakeEvent(headless::AudioEvent::Play, stream);
    e.volume = volume;
    e.pan = pan;
    e.loop = loop;
    Stream* s = FindStream(stream);
    if (!s) e.channel = 0;
    BackendAudioEvent(e);
    if (!s) return 0;
    BackendLockAudio();
    mixer_.Play(s->voice, loop, std::clamp(volume, 0, 100), std::clamp(pan, -100, 100));
    BackendUnlockAudio();
    return stream;
}

void EngineCore::Channel_SetVolume(HCHANNEL chn, int volume) {
    headless::AudioEvent e = MakeEvent(headless::AudioEvent::SetVolume, chn);
    e.volume = volume;
    BackendAudioEvent(e);
    Stream* s = FindStream(chn);
    if (!s) return;
    BackendLockAudio();
    mixer_.SetVolume(s->voice, std::clamp(volume, 0, 100));
    BackendUnlockAudio();
}

void EngineCore::Channel_Pause(HCHANNEL chn) {
    BackendAudioEvent(MakeEvent(headless::AudioEvent::Pause, chn));
    Stream* s = FindStream(chn);
    if (!s) return;
    BackendLockAudio();
    mixer_.Pause(s->voice);
    BackendUnlockAudio();
}

void EngineCore::Channel_Resume(HCHANNEL chn) {
    BackendAudioEvent(MakeEvent(headless::AudioEvent::Resume, chn));
    Stream* s = FindStream(chn);
    if (!s) return;
    BackendLockAudio();
    mixer_.Resume(s->voice);
    BackendUnlockAudio();
}

float EngineCore::Channel_GetPos(HCHANNEL chn) {
    Stream* s = FindStream(chn);
    if (!s) return 0.0f;
    BackendLockAudio();
    double pos = mixer_.Position(s->voice);
    BackendUnlockAudio();
    return static_cast<float>(pos);
}

void EngineCore::Channel_SetPos(HCHANNEL chn, float seconds) {
    headless::AudioEvent e = MakeEvent(headless::AudioEvent::SetPos, chn);
    e.position = seconds;
    BackendAudioEvent(e);
    Stream* s = FindStream(chn);
    if (!s) return;
    BackendLockAudio();
    mixer_.SetPosition(s->voice, static_cast<double>(seconds));
    BackendUnlockAudio();
}

int EngineCore::LiveStreams() const {
    return static_cast<int>(std::count_if(streams_.begin(), streams_.end(), [](const Stream& s) { return s.used; }));
}

bool EngineCore::ChannelIsPaused(HCHANNEL chn) {
    Stream* s = FindStream(chn);
    if (!s) return false;
    BackendLockAudio();
    bool paused = mixer_.Paused(s->voice);
    BackendUnlockAudio();
    return paused;
}

bool EngineCore::ChannelIsPlaying(HCHANNEL chn) {
    Stream* s = FindStream(chn);
    if (!s) return false;
    BackendLockAudio();
    bool playing = mixer_.Playing(s->voice);
    BackendUnlockAudio();
    return playing;
}

int EngineCore::ChannelVolume(HCHANNEL chn) {
    Stream* s = FindStream(chn);
    if (!s) return 0;
    BackendLockAudio();
    int volume = mixer_.Volume(s->voice);
    BackendUnlockAudio();
    return volume;
}

// At shutdown; the decoders go after the lock is given back.
void EngineCore::FreeAllStreams() {
    std::vector<std::unique_ptr<AudioDecoder>> decoders;
    BackendLockAudio();
    for (Stream& s : streams_)
        if (s.used) decoders.push_back(mixer_.RemoveVoice(s.voice));
    BackendUnlockAudio();
    streams_.clear();
}
