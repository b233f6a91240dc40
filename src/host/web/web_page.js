// The page's side of the web host: the canvas, the sound output, the clocks and the yield.
// Linked into the program as an Emscripten JS library; the C++ declarations are in web_page.h.
mergeInto(LibraryManager.library, {
  $VelixorPage: {
    canvas: null,
    context2d: null,
    image: null,  // the program's RGBA pixels as the canvas takes them
    imageAt: 0,
    audioContext: null,
    audioNode: null,
    pendingSound: null,  // what the game posted while the worklet was loading
    channel: null,
    wake: null,
    endRest: null,  // ends the rest in progress
    quietTimer: null,  // stops the sound output after a silence
    outputRested: false,  // the page stopped the output: the next tone starts it again
    panelHalf: 0,  // the half of the panel a narrow page enlarges: 0 the left ship's, 1 the right
  },

  vx_page_present__deps: ['$VelixorPage'],
  vx_page_present: function (rgba, rects, count) {
    if (!VelixorPage.context2d) {
      VelixorPage.canvas = document.getElementById('screen');
      // A desynchronized canvas goes to the display without a commit of the page's layers each
      // frame, which in a browser without a GPU costs more than the picture itself.
      VelixorPage.context2d = VelixorPage.canvas.getContext('2d', { alpha: false,
                                                                  desynchronized: true });
    }
    // One view of the program's pixels, made again only when its memory has grown.
    if (!VelixorPage.image || VelixorPage.image.data.buffer !== HEAPU8.buffer ||
        VelixorPage.imageAt !== rgba) {
      VelixorPage.image =
          new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480);
      VelixorPage.imageAt = rgba;
    }
    for (let i = 0, at = rects >> 2; i < count; ++i, at += 4) {
      VelixorPage.context2d.putImageData(VelixorPage.image, 0, 0, HEAP32[at], HEAP32[at + 1],
                                         HEAP32[at + 2], HEAP32[at + 3]);
    }
    // A narrow page shows the acting side's half of the panel enlarged under the picture.
    const zoom = document.getElementById('panel-zoom');
    if (zoom && zoom.offsetWidth > 0) {
      const PANEL = { top: 370, width: 320, height: 110 };
      zoom.getContext('2d', { alpha: false }).drawImage(
          VelixorPage.canvas, VelixorPage.panelHalf * PANEL.width, PANEL.top, PANEL.width,
          PANEL.height, 0, 0, PANEL.width, PANEL.height);
    }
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
      if (context.state === 'suspended' && !VelixorPage.outputRested) {
        context.resume().catch(function () {});
      }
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

  // A running output costs the browser a few per cent of a core even in silence: after this long
  // with nothing to sound the page stops it, and starts it again for the next tone, which the
  // worklet then places afresh (its start is late by the output's own start, tens of ms).
  $velixorRestOutput__deps: ['$VelixorPage'],
  $velixorRestOutput: function (end, sent) {
    const QUIET_MS = 5000;
    const context = VelixorPage.audioContext;
    const node = VelixorPage.audioNode;
    if (VelixorPage.outputRested && context) {
      VelixorPage.outputRested = false;
      context.resume().catch(function () {});
      node.port.postMessage({ resumed: true });
    }
    clearTimeout(VelixorPage.quietTimer);
    VelixorPage.quietTimer = setTimeout(function () {
      if (VelixorPage.audioContext !== context || context.state !== 'running') return;
      VelixorPage.outputRested = true;
      context.suspend().catch(function () {});
    }, Math.max(end - sent, 0) * 1000 + QUIET_MS);
  },

  vx_page_post_sound__deps: ['$VelixorPage', '$velixorRestOutput'],
  vx_page_post_sound: function (start, end, hz, sent) {
    const message = { start: start, end: end, hz: hz, sent: sent };
    if (VelixorPage.audioNode) {
      velixorRestOutput(end, sent);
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
    clearTimeout(VelixorPage.quietTimer);
    VelixorPage.outputRested = false;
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
    document.body.dataset.reading = '';
    document.body.dataset.panel = '';
    window.dispatchEvent(new Event('velixor-over'));
    document.title = 'VELIXOR — fim do jogo';
  },

  vx_page_time_of_day: function () {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
  },

  // Wakes the game through a message to ourselves rather than from inside a timer, so that a
  // timer the game sets next is never one set from a timer: browsers hold those back to 4 ms
  // once a few are nested.
  $velixorWakeByMessage__deps: ['$VelixorPage'],
  $velixorWakeByMessage: function (wakeUp) {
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
  },

  vx_page_yield__deps: ['$velixorWakeByMessage'],
  vx_page_yield: function () {
    return Asyncify.handleSleep(velixorWakeByMessage);
  },

  vx_page_rest__deps: ['$VelixorPage', '$velixorWakeByMessage'],
  vx_page_rest: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      const end = function () {
        if (VelixorPage.endRest !== end) return;
        VelixorPage.endRest = null;
        clearTimeout(timer);
        velixorWakeByMessage(wakeUp);
      };
      const timer = setTimeout(end, Number.isFinite(ms) ? Math.max(Math.floor(ms), 0) : 0);
      VelixorPage.endRest = end;
    });
  },

  vx_page_end_rest__deps: ['$VelixorPage'],
  vx_page_end_rest: function () {
    // Called from the key's own handler: the game goes on once that handler has returned.
    const end = VelixorPage.endRest;
    if (end) Promise.resolve().then(end);
  },

  // The display's frames come to the page as animation frames; a hidden page has none, and
  // there the game goes on at a timer's pace.
  vx_page_next_frame__deps: ['$velixorWakeByMessage'],
  vx_page_next_frame: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      const HIDDEN_PAGE_MS = 250;
      const frame = requestAnimationFrame(function () {
        clearTimeout(timer);
        wakeUp();
      });
      const timer = setTimeout(function () {
        cancelAnimationFrame(frame);
        velixorWakeByMessage(wakeUp);
      }, HIDDEN_PAGE_MS);
    });
  },

  // Taps on the picture since the last call (page.js counts them in velixorPage.taps).
  vx_page_take_taps: function () {
    const page = window.velixorPage;
    if (!page || !page.taps) return 0;
    const taps = page.taps;
    page.taps = 0;
    return taps;
  },

  // Tells page.js what the game is reading: the page opens its name entry for the names and
  // shows where a tap on the picture counts.
  vx_page_show_reading__deps: ['$VelixorPage'],
  vx_page_show_reading: function (reading, turn) {
    document.body.dataset.reading = ['', 'space-bar', 'name', 'title'][reading] || '';
    if (turn === 1 || turn === 2) VelixorPage.panelHalf = turn - 1;
    document.body.dataset.panel = ['', 'left', 'right'][turn] || '';
    window.dispatchEvent(new Event('velixor-reading'));
  },

  // The game is over: waits for "Jogar de novo" (page.js sends velixor-again on Enter or a tap).
  vx_page_wait_again__deps: ['$velixorWakeByMessage'],
  vx_page_wait_again: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      window.addEventListener('velixor-again', function () {
        document.body.dataset.state = 'running';
        document.title = 'VELIXOR';
        // After the Enter's own handlers: the new game never reads it.
        velixorWakeByMessage(wakeUp);
      }, { once: true });
    });
  },
});
