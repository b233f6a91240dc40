// The page's side of the web host: the canvas, the sound output, the clocks and the yield.
// Linked into the program as an Emscripten JS library; the C++ declarations are in web_page.h.
mergeInto(LibraryManager.library, {
  $VelixorPage: {
    canvas: null,
    context2d: null,
    audioContext: null,
    audioNode: null,
    channel: null,
    wake: null,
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

  vx_page_start_audio__deps: ['$VelixorPage'],
  vx_page_start_audio: function (audio) {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return 0;
    try {
      const context = new AudioContextType();
      // The game renders its own samples: a script node pulls them from the program.
      const node = context.createScriptProcessor(2048, 0, 1);
      node.onaudioprocess = function (event) {
        const out = event.outputBuffer.getChannelData(0);
        const samples = Module['_vx_web_render_audio'](audio, out.length) >> 2;
        out.set(HEAPF32.subarray(samples, samples + out.length));
      };
      node.connect(context.destination);
      context.resume();
      VelixorPage.audioContext = context;
      VelixorPage.audioNode = node;
      document.body.dataset.audio = 'started';
      return context.sampleRate | 0;
    } catch (e) {
      return 0;
    }
  },

  vx_page_stop_audio__deps: ['$VelixorPage'],
  vx_page_stop_audio: function () {
    if (VelixorPage.audioNode) {
      VelixorPage.audioNode.onaudioprocess = null;
      VelixorPage.audioNode.disconnect();
    }
    if (VelixorPage.audioContext) VelixorPage.audioContext.close();
    VelixorPage.audioNode = null;
    VelixorPage.audioContext = null;
  },

  vx_page_toggle_fullscreen: function () {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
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
});
