// The page's side of the web host: the canvas, the sound output, the clocks and the yield.
// Linked into the program as an Emscripten JS library; the C++ declarations are in web_page.h.
mergeInto(LibraryManager.library, {
  $VelixorPage: {
    canvas: null,
    context2d: null,
    audioContext: null,
    audioNode: null,
    pendingSound: null,  // what the game posted while the worklet was loading
    channel: null,
    wake: null,
    endRest: null,  // ends the rest in progress
  },

  vx_page_present__deps: ['$VelixorPage'],
  vx_page_present: function (rgba) {
    if (!VelixorPage.context2d) {
      VelixorPage.canvas = document.getElementById('screen');
      VelixorPage.context2d = VelixorPage.canvas.getContext('2d', { alpha: false });
    }
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4);
    VelixorPage.context2d.putImageData(new ImageData(bytes, 640, 480), 0, 0);
  },

  // The worklet's source is in the page (see velixor.html); it is loaded from a Blob URL, or,
  // where the browser refuses that (Chromium on file://), from a data URL.
  $velixorLoadWorklet: function (context) {
    const source = document.getElementById('velixor-tone-worklet').textContent;
    const blob = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    return context.audioWorklet.addModule(blob).then(function () {
      URL.revokeObjectURL(blob);
    }, function () {
      URL.revokeObjectURL(blob);
      const utf8 = unescape(encodeURIComponent(source));
      return context.audioWorklet.addModule('data:text/javascript;base64,' + btoa(utf8));
    });
  },

  // What the page knows of its sound, kept on the window for a look from the console and for
  // the tests.
  $velixorSoundFacts: function (context, path) {
    const facts = window.velixorSound = {
      path: path,
      sampleRate: context.sampleRate,
      // The browser's own figures, read when asked: the output's may change once it runs.
      get baseLatency() { return context.baseLatency; },
      get outputLatency() { return context.outputLatency; },
      get state() { return context.state; },
      onsets: [],  // the worklet's first samples after silence, on the wall clock
      received: 0,  // entries of the schedule the worklet was sent
      gaps: 0,  // of them, those that came too late to continue the sound before them
    };
    document.body.dataset.audio = path;
    return facts;
  },

  vx_page_start_audio__deps: ['$VelixorPage', '$velixorLoadWorklet', '$velixorSoundFacts'],
  vx_page_start_audio: function (audio) {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return 0;
    let context;
    try {
      context = new AudioContextType({ latencyHint: 'interactive' });
    } catch (e) {
      return 0;
    }
    VelixorPage.audioContext = context;
    // A browser may keep the output closed until a gesture it counts (a tap counts when the
    // finger lifts): every later one asks again until the output runs.
    const resume = function () {
      if (context.state === 'suspended') context.resume().catch(function () {});
    };
    ['pointerup', 'touchend', 'keydown', 'click'].forEach(function (type) {
      window.addEventListener(type, resume, true);
    });
    resume();

    if (context.audioWorklet && window.AudioWorkletNode) {
      const facts = velixorSoundFacts(context, 'worklet-loading');
      VelixorPage.pendingSound = [];
      velixorLoadWorklet(context).then(function () {
        if (VelixorPage.audioContext !== context) return;
        const node = new AudioWorkletNode(context, 'velixor-tones',
                                          { numberOfInputs: 0, outputChannelCount: [1],
                                            processorOptions: { burst: context.baseLatency } });
        node.port.onmessage = function (event) {
          facts.received = event.data.received;
          facts.gaps = event.data.gaps;
          if (event.data.onset === undefined) return;
          if (facts.onsets.length === 512) facts.onsets.shift();
          facts.onsets.push(event.data);
        };
        // Asks the worklet for its counts, which arrive in facts.received and facts.gaps.
        facts.ask = function () { node.port.postMessage({ report: true }); };
        node.connect(context.destination);
        VelixorPage.audioNode = node;
        // What would already have been heard to its end is left out.
        const now = performance.now();
        VelixorPage.pendingSound.forEach(function (p) {
          const left = p.message.end - p.message.sent - (now - p.at) / 1000;
          if (left > 0) node.port.postMessage(p.message);
        });
        VelixorPage.pendingSound = null;
        facts.path = document.body.dataset.audio = 'worklet';
      }).catch(function (e) {
        VelixorPage.pendingSound = null;
        facts.path = document.body.dataset.audio = 'none';
        console.warn('velixor: the sound could not start: ' + e);
      });
      return 1;
    }

    try {
      // Without a worklet the game renders its own samples: a script node pulls them from the
      // program between the game's own work.
      const node = context.createScriptProcessor(2048, 0, 1);
      node.onaudioprocess = function (event) {
        const out = event.outputBuffer.getChannelData(0);
        const samples = Module['_vx_web_render_audio'](audio, out.length) >> 2;
        out.set(HEAPF32.subarray(samples, samples + out.length));
      };
      node.connect(context.destination);
      VelixorPage.audioNode = node;
      velixorSoundFacts(context, 'script');
      return 2;
    } catch (e) {
      return 0;
    }
  },

  vx_page_audio_sample_rate__deps: ['$VelixorPage'],
  vx_page_audio_sample_rate: function () {
    return VelixorPage.audioContext ? VelixorPage.audioContext.sampleRate | 0 : 0;
  },

  vx_page_post_sound__deps: ['$VelixorPage'],
  vx_page_post_sound: function (start, end, hz, sent) {
    const message = { start: start, end: end, hz: hz, sent: sent };
    if (VelixorPage.audioNode) {
      VelixorPage.audioNode.port.postMessage(message);
    } else if (VelixorPage.pendingSound) {
      VelixorPage.pendingSound.push({ message: message, at: performance.now() });
    }
  },

  vx_page_cut_sound__deps: ['$VelixorPage'],
  vx_page_cut_sound: function () {
    if (VelixorPage.audioNode && VelixorPage.audioNode.port) {
      VelixorPage.audioNode.port.postMessage({ cut: true });
    } else if (VelixorPage.pendingSound) {
      VelixorPage.pendingSound.length = 0;
    }
  },

  vx_page_stop_audio__deps: ['$VelixorPage'],
  vx_page_stop_audio: function () {
    const node = VelixorPage.audioNode;
    if (node) {
      if (node.port) node.port.onmessage = null;
      node.onaudioprocess = null;
      node.disconnect();
    }
    if (VelixorPage.audioContext) VelixorPage.audioContext.close();
    VelixorPage.audioNode = null;
    VelixorPage.audioContext = null;
    VelixorPage.pendingSound = null;
  },

  vx_page_toggle_fullscreen: function () {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  },

  vx_page_read_pads: function (out, slots) {
    let pads;
    try {
      pads = navigator.getGamepads ? navigator.getGamepads() : null;
    } catch (e) {
      return 0;  // a page the browser keeps from its gamepads
    }
    if (!pads) return 0;
    const count = Math.min(pads.length, slots);
    const thousandths = function (value) {
      return Number.isFinite(value) ? Math.round(Math.max(-1, Math.min(1, value)) * 1000) : 0;
    };
    for (let i = 0; i < count; ++i) {
      const pad = pads[i];
      const at = (out >> 2) + 4 * i;
      const present = !!pad && pad.connected !== false;
      let bits = 0;
      if (present) {
        const buttons = pad.buttons || [];
        for (let b = 0; b < Math.min(buttons.length, 31); ++b) {
          if (buttons[b] && buttons[b].pressed) bits |= 1 << b;
        }
      }
      const axes = present && pad.axes ? pad.axes : [];
      HEAP32[at] = present ? 1 : 0;
      HEAP32[at + 1] = bits;
      HEAP32[at + 2] = thousandths(axes[0]);
      HEAP32[at + 3] = thousandths(axes[1]);
    }
    return count;
  },

  vx_page_game_over: function () {
    document.body.dataset.state = 'over';
    document.title = 'VELIXOR — fim do jogo';
  },

  vx_page_time_of_day: function () {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
  },

  vx_page_yield__deps: ['$VelixorPage'],
  vx_page_yield: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      if (!VelixorPage.channel) {
        VelixorPage.channel = new MessageChannel();
        VelixorPage.channel.port1.onmessage = function () {
          const wake = VelixorPage.wake;
          VelixorPage.wake = null;
          if (wake) wake();
        };
      }
      VelixorPage.wake = wakeUp;
      VelixorPage.channel.port2.postMessage(null);
    });
  },

  vx_page_rest__deps: ['$VelixorPage'],
  vx_page_rest: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      const end = function () {
        if (VelixorPage.endRest !== end) return;
        VelixorPage.endRest = null;
        clearTimeout(timer);
        wakeUp();
      };
      const timer = setTimeout(end, 1);
      VelixorPage.endRest = end;
    });
  },

  vx_page_end_rest__deps: ['$VelixorPage'],
  vx_page_end_rest: function () {
    // Called from the key's own handler: the game goes on once that handler has returned.
    const end = VelixorPage.endRest;
    if (end) Promise.resolve().then(end);
  },
});
