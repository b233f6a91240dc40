// The page's side of an online game: its one WebSocket to the server, and what the program tells
// the page's online script (online.js) to show. Linked into the program as an Emscripten JS
// library; the C++ declarations are in page_link.h and page_link.cpp.
mergeInto(LibraryManager.library, {
  $VelixorLink: {
    socket: null,
    inbox: [],   // messages received and not yet taken by the game
    outbox: [],  // messages the game sent before the connection opened
    closed: false,
    reason: '',
  },

  vx_link_open__deps: ['$VelixorLink'],
  vx_link_open: function(url) {
    const link = VelixorLink;
    link.inbox = [];
    link.outbox = [];
    link.closed = false;
    link.reason = '';
    let socket;
    try {
      socket = new WebSocket(UTF8ToString(url));
    } catch (e) {
      link.closed = true;
      link.reason = 'the browser refused the server\'s address: ' + e.message;
      return;
    }
    link.socket = socket;
    const end = function(why) {
      if (!link.reason) link.reason = why;
      link.closed = true;
      try {
        socket.close();
      } catch (e) { /* closing already */
      }
    };
    socket.onopen = function() {
      link.outbox.forEach(function(line) { socket.send(line); });
      link.outbox = [];
    };
    socket.onmessage = function(event) {
      if (typeof event.data === 'string')
        link.inbox.push(event.data);
      else
        end('the server sent a message that is not text');
    };
    socket.onerror = function() {
      if (!link.reason) link.reason = 'the connection to the server failed';
    };
    socket.onclose = function(event) {
      link.closed = true;
      if (!event.wasClean && !link.reason) link.reason = 'the connection was lost';
    };
  },

  vx_link_send__deps: ['$VelixorLink'],
  vx_link_send: function(line) {
    const link = VelixorLink;
    if (!link.socket || link.closed) return;
    const text = UTF8ToString(line);
    if (link.socket.readyState === WebSocket.CONNECTING)
      link.outbox.push(text);
    else if (link.socket.readyState === WebSocket.OPEN)
      link.socket.send(text);
  },

  vx_link_receive__deps: ['$VelixorLink', '$stringToNewUTF8'],
  vx_link_receive: function() {
    return VelixorLink.inbox.length > 0 ? stringToNewUTF8(VelixorLink.inbox.shift()) : 0;
  },

  vx_link_ready__deps: ['$VelixorLink'],
  vx_link_ready: function() { return VelixorLink.inbox.length > 0 || VelixorLink.closed ? 1 : 0; },

  vx_link_closed__deps: ['$VelixorLink'],
  vx_link_closed:
      function() { return VelixorLink.closed && VelixorLink.inbox.length === 0 ? 1 : 0; },

  vx_link_close_reason__deps: ['$VelixorLink', '$stringToNewUTF8'],
  vx_link_close_reason: function() { return stringToNewUTF8(VelixorLink.reason); },

  vx_link_close__deps: ['$VelixorLink'],
  vx_link_close: function() {
    const link = VelixorLink;
    if (link.socket) {
      link.socket.onmessage = link.socket.onclose = link.socket.onerror = null;
      try {
        link.socket.close();
      } catch (e) { /* closed already */
      }
    }
    link.socket = null;
    link.closed = true;
  },

  // What the page's online script shows; a page without one shows nothing.
  vx_online_welcome: function(seat, code, key) {
    if (window.velixorOnline) {
      window.velixorOnline.welcome(
          ['left', 'right', 'watcher'][seat] || 'watcher', UTF8ToString(code), UTF8ToString(key));
    }
  },

  vx_online_kept_key__deps: ['$stringToNewUTF8'],
  vx_online_kept_key: function(code) {
    const key = window.velixorOnline ? window.velixorOnline.keptKey(UTF8ToString(code)) : '';
    return stringToNewUTF8(typeof key === 'string' ? key : '');
  },

  vx_online_status: function(text, can_hand_over) {
    if (window.velixorOnline) window.velixorOnline.status(UTF8ToString(text), can_hand_over !== 0);
  },

  vx_online_ended: function(text) {
    if (window.velixorOnline) window.velixorOnline.ended(UTF8ToString(text));
  },
});
