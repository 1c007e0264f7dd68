// The mixer's output through a Web Audio script processor node.
#include "engine/web/web_audio.h"

#include <emscripten.h>

#include "engine/mixer.h"

namespace {

// The exported render function gets no object, so the open output is reached through this pointer.
// Open sets it and Close clears it.
WebAudio* playing = nullptr;

}  // namespace

// The node's callback asks for frames here.
extern "C" EMSCRIPTEN_KEEPALIVE float* kl_web_audio_render(int frames) {
    return playing ? playing->Render(frames) : nullptr;
}

// clang-format off
EM_JS(int, kl_web_audio_open, (int rate, int frames), {
    try {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return 0;
        // Asking for the mixer's own rate lets its frames be copied one to one.
        var context = new Context({sampleRate: rate});
        var node = context.createScriptProcessor(frames, 0, 2);
        node.onaudioprocess = function(event) {
            var out = event.outputBuffer;
            var left = out.getChannelData(0), right = out.getChannelData(1);
            var data = Module['_kl_web_audio_render'](out.length);
            // A null buffer means no output is open, and the block is filled with silence.
            if (!data) { left.fill(0); right.fill(0); return; }
            // The pointer is a byte address and HEAPF32 counts four-byte floats: address 4096 is
            // index 1024.
            var base = data >> 2;
            for (var i = 0; i < out.length; ++i) {
                left[i] = HEAPF32[base + 2 * i];
                right[i] = HEAPF32[base + 2 * i + 1];
            }
        };
        node.connect(context.destination);
        // Browsers start sound only after the player has done something.
        var resume = function() { if (context.state !== 'running') context.resume(); };
        ['keydown', 'pointerdown', 'touchstart'].forEach(function(type) {
            window.addEventListener(type, resume, true);
        });
        // Closing needs this same resume function, since removeEventListener matches by identity.
        Module['klAudio'] = {context: context, node: node, resume: resume};
        return 1;
    } catch (error) {
        console.warn('No Web Audio: ' + error);
        return 0;
    }
});

EM_JS(void, kl_web_audio_close, (), {
    var audio = Module['klAudio'];
    if (!audio) return;
    ['keydown', 'pointerdown', 'touchstart'].forEach(function(type) {
        window.removeEventListener(type, audio.resume, true);
    });
    audio.node.disconnect();
    audio.context.close();
    Module['klAudio'] = null;
});
// clang-format on

WebAudio::~WebAudio() { Close(); }

bool WebAudio::Open(Mixer* mixer) {
    // Opening twice reports success and keeps the first mixer; a null mixer fails.
    if (mixer_ || !mixer) return mixer_ != nullptr;
    // The buffer and both pointers are ready before the node exists, so its first callback can
    // render. A failed open takes the pointers back.
    buffer_.assign(static_cast<size_t>(kFrames) * 2, 0.0f);
    mixer_ = mixer;
    playing = this;
    if (!kl_web_audio_open(mixer->OutputRate(), kFrames)) {
        mixer_ = nullptr;
        playing = nullptr;
        return false;
    }
    return true;
}

void WebAudio::Close() {
    // Makes repeated calls harmless, including the destructor's after an explicit Close.
    if (!mixer_) return;
    kl_web_audio_close();
    mixer_ = nullptr;
    if (playing == this) playing = nullptr;
}

float* WebAudio::Render(int frames) {
    if (!mixer_ || frames <= 0) return nullptr;
    // Two floats a frame. Growing may move the buffer, so a returned pointer holds only until the
    // next call.
    if (static_cast<size_t>(frames) * 2 > buffer_.size()) buffer_.resize(static_cast<size_t>(frames) * 2);
    mixer_->Render(buffer_.data(), frames);
    return buffer_.data();
}
