/*
 * Moves the mixer's sound to the browser through one interleaved float buffer, which C++ fills and
 * JavaScript copies into the audio graph. Open makes the context and learns its rate; Start then
 * gives the page the buffer's address, after which the page drives everything by calling
 * tavlo_web_audio_render for each block. That call finds its device through g_device, while the
 * page's own functions find their context through Module.tavloAudio; both are cleared at shutdown,
 * so a late call on either side does no work.
 */
#include "Engine/Platform/Web/WebAudioDevice.h"

#include "Engine/Base/Log.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>

namespace
{
KidGameTavlo::Engine::WebAudioDevice* g_device = nullptr;
}

// Called from JavaScript (the script processor below) with the frames it wants.
extern "C" EMSCRIPTEN_KEEPALIVE void tavlo_web_audio_render(int frames)
{
    if (g_device) g_device->Render(frames);
}

// The page's side. Module.tavloAudio holds the context; the gesture listeners resume it.
// clang-format off
EM_JS(int, tavlo_audio_open, (int wantedRate), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var ctx;
    try { ctx = new Context({ sampleRate: wantedRate, latencyHint: 'interactive' }); }
    catch (e) { try { ctx = new Context(); } catch (e2) { return 0; } }
    Module.tavloAudio = { ctx: ctx, node: null, path: null, blocks: 0 };
    var resume = function() {
        // The listeners stay after the first gesture, so a context that the browser suspends later
        // comes back at the next touch or key.
        if (ctx.state !== 'running') ctx.resume();
    };
    ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function(type) {
        window.addEventListener(type, resume, { capture: true, passive: true });
    });
    return ctx.sampleRate | 0;
});

// The mixer plays through an AudioWorklet: the worklet's processor (on the audio thread)
// plays stereo blocks from a queue and, for each block it used up, asks the page for the next
// one, which the page renders between its frames; three blocks of 1024 frames (~70 ms) are in
// flight. Where a browser has no AudioWorklet (or it fails to load) a script processor pulls
// the mixer as before.
EM_JS(int, tavlo_audio_start, (float* buffer, int frames), {
    var a = Module.tavloAudio;
    if (!a) return 0;
    // The mixer's next n frames as one block: the left channel, then the right.
    var block = function(n) {
        // The render fills the shared C++ buffer, so its frames must be copied out before the next
        // render overwrites them. HEAPF32 is read after the call because memory growth replaces
        // that view. The shift by 2 turns a byte address into a float index.
        Module['_tavlo_web_audio_render'](n);
        var out = new Float32Array(2 * n), base = buffer >> 2, heap = HEAPF32;
        for (var i = 0; i < n; ++i) {
            // For n = 2 the interleaved L0 R0 L1 R1 becomes L0 L1 R0 R1, the layout the processor
            // splits at half the block's length.
            out[i] = heap[base + 2 * i];
            out[n + i] = heap[base + 2 * i + 1];
        }
        return out;
    };
    var scriptProcessor = function() {
        var node = a.ctx.createScriptProcessor(frames, 0, 2);
        node.onaudioprocess = function(e) {
            var out = e.outputBuffer;
            var n = out.length;
            var left = out.getChannelData(0), right = out.getChannelData(1);
            // The C++ buffer holds no more than the requested frames, so the rest of a longer
            // output block stays silent.
            if (n > frames) { left.fill(0); right.fill(0); n = frames; }
            Module['_tavlo_web_audio_render'](n);
            var base = buffer >> 2;
            var heap = HEAPF32;
            for (var i = 0; i < n; ++i) {
                left[i] = heap[base + 2 * i];
                right[i] = heap[base + 2 * i + 1];
            }
        };
        node.connect(a.ctx.destination);
        a.node = node;
        a.path = 'script processor';
    };
    if (!a.ctx.audioWorklet || typeof AudioWorkletNode === 'undefined') {
        scriptProcessor();
        return 1;
    }
    var processor =
        'class TavloOutput extends AudioWorkletProcessor {' +
        '  constructor() { super(); this.queue = []; this.at = 0; this.port.onmessage = (e) => this.queue.push(e.data); }' +
        '  process(inputs, outputs) {' +
        '    const out = outputs[0], left = out[0], right = out[1] || out[0], n = left.length;' +
        '    let i = 0;' +
        '    while (i < n && this.queue.length) {' +
        '      const b = this.queue[0], len = b.length >> 1, k = Math.min(n - i, len - this.at);' +
        '      left.set(b.subarray(this.at, this.at + k), i);' +
        '      right.set(b.subarray(len + this.at, len + this.at + k), i);' +
        '      i += k; this.at += k;' +
        '      if (this.at === len) { this.queue.shift(); this.at = 0; this.port.postMessage(len); }' +
        '    }' +
        '    if (i < n) { left.fill(0, i); right.fill(0, i); }' +
        '    return true;' +
        '  }' +
        '}' +
        'registerProcessor("tavlo-output", TavloOutput);';
    var url = URL.createObjectURL(new Blob([processor], { type: 'text/javascript' }));
    var chunk = Math.min(frames, 1024);
    a.ctx.audioWorklet.addModule(url).then(function() {
        URL.revokeObjectURL(url);
        // The module loads asynchronously. By now the audio may have been closed, or opened again
        // with another context, and then this one must not start playing.
        if (Module.tavloAudio !== a) return;
        var node = new AudioWorkletNode(a.ctx, 'tavlo-output',
            { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2] });
        var send = function() {
            var b = block(chunk);
            // The transfer list moves the samples to the audio thread without a copy and leaves b
            // empty here, which is why block() makes a new array each time.
            node.port.postMessage(b, [b.buffer]);
            a.blocks++;
        };
        node.port.onmessage = send;
        // The processor asks for a block only after using one up, so an empty queue would stay
        // silent for good. These three start the exchange, and one send for each used block keeps
        // their number constant: 3 * 1024 frames are about 70 ms at 44.1 kHz.
        for (var k = 0; k < 3; ++k) send();
        node.connect(a.ctx.destination);
        a.node = node;
        a.path = 'AudioWorklet';
    }).catch(function(e) {
        URL.revokeObjectURL(url);
        console.warn('[Audio] the AudioWorklet did not load (' + e + '); a script processor plays instead');
        if (Module.tavloAudio === a) scriptProcessor();
    });
    return 1;
});

EM_JS(int, tavlo_audio_running, (), {
    var a = Module.tavloAudio;
    return a && a.ctx.state === 'running' ? 1 : 0;
});

EM_JS(void, tavlo_audio_suspend, (int suspend), {
    var a = Module.tavloAudio;
    if (!a) return;
    if (suspend) {
        // Remembers whether sound was running, so that showing the page again does not try to
        // resume a context still waiting for its first gesture.
        a.resumeOnShow = a.ctx.state === 'running';
        if (a.resumeOnShow) a.ctx.suspend();
    } else if (a.resumeOnShow) {
        a.resumeOnShow = false;
        a.ctx.resume();
    }
});

EM_JS(void, tavlo_audio_close, (), {
    var a = Module.tavloAudio;
    if (!a) return;
    if (a.node) {
        // The handlers go before the node is disconnected, so no further callback asks for a
        // render. Only the worklet's node has a port.
        a.node.onaudioprocess = null;
        if (a.node.port) a.node.port.onmessage = null;
        a.node.disconnect();
    }
    a.ctx.close();
    Module.tavloAudio = null;
});
// clang-format on

namespace KidGameTavlo::Engine
{
namespace
{
constexpr const char* kTag = "Audio";
}

std::unique_ptr<WebAudioDevice> WebAudioDevice::Open(int wantedRate)
{
    const int rate = tavlo_audio_open(wantedRate > 0 ? wantedRate : 44100);
    if (rate <= 0)
    {
        LogWarning(kTag, "this browser has no Web Audio; playing silently");
        return nullptr;
    }
    std::unique_ptr<WebAudioDevice> device(new WebAudioDevice());
    device->_rate = rate;
    // Two floats per frame, 2048 * 2 = 4096 in all. JavaScript keeps the raw address from Start
    // on, so the vector must not be resized while the device plays.
    device->_buffer.assign(static_cast<size_t>(kBufferFrames) * 2, 0.0f);
    LogInfo(kTag, "Web Audio at " + std::to_string(rate) + " Hz, " + std::to_string(kBufferFrames) +
                      " frames; it starts at the first touch");
    return device;
}

WebAudioDevice::~WebAudioDevice()
{
    Shutdown();
}

bool WebAudioDevice::Start(AudioMixer& mixer)
{
    // Nothing here resamples or remixes: the mixer must already be stereo at the context's real
    // rate, which can differ from the rate asked for in Open.
    if (mixer.Channels() != 2 || mixer.SampleRate() != _rate) return false;
    _mixer = &mixer;
    g_device = this;
    if (!tavlo_audio_start(_buffer.data(), kBufferFrames))
    {
        g_device = nullptr;
        _mixer = nullptr;
        return false;
    }
    return true;
}

void WebAudioDevice::Shutdown()
{
    // Only the device that started playing closes the shared context. A repeated call, such as the
    // destructor's after an explicit Shutdown, finds g_device cleared and skips this.
    if (g_device == this)
    {
        tavlo_audio_close();
        g_device = nullptr;
    }
    _mixer = nullptr;
}

bool WebAudioDevice::IsNull() const
{
    return tavlo_audio_running() == 0;
}

void WebAudioDevice::Render(int frames)
{
    // Keeps the count within the buffer whatever the page asks for; a negative count becomes 0.
    frames = std::clamp(frames, 0, kBufferFrames);
    // Suspended in between, the audio system advanced the mixer itself; rendering now just
    // goes on from there.
    if (_mixer)
        _mixer->Render(_buffer.data(), frames);
    else
        std::memset(_buffer.data(), 0, static_cast<size_t>(frames) * 2 * sizeof(float));
}

bool InstallWebAudio()
{
    auto device = WebAudioDevice::Open();
    if (!device)
    {
        AudioSystem::SetCurrent(std::make_unique<AudioSystem>());
        return false;
    }
    AudioSystem::SetCurrent(std::make_unique<AudioSystem>(std::move(device)));
    return true;
}

void SuspendWebAudio(bool suspend)
{
    tavlo_audio_suspend(suspend ? 1 : 0);
}
} // namespace KidGameTavlo::Engine
