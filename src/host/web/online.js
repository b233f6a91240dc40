// The page's part of an online game. The address says what to play: ?room=CODE takes a seat in
// that room (the right ship, or the seat this tab had, whose key the tab keeps for a rejoin),
// ?watch=CODE watches it, and ?online, which "Jogar online" loads, makes a room. The server is
// ?server=URL, else the one that served the page (ws:// or wss:// as the page is http or https).
// The program hands the page what it must show (window.velixorOnline, below): the room's code and
// the seat's key once it has a seat, the connection's line for the bar, and the end.
(function () {
  const query = new URLSearchParams(window.location.search);
  const SEAT_KEY = 'velixor-seat-';
  const line = document.getElementById('online');
  const statusText = document.getElementById('online-status');
  const copyButton = document.getElementById('online-copy');
  const computerButton = document.getElementById('online-computer');
  const address = document.getElementById('online-address');

  const ownServer = function () {
    if (window.location.protocol === 'https:') return 'wss://' + window.location.host + '/';
    if (window.location.protocol === 'http:') return 'ws://' + window.location.host + '/';
    return '';
  };
  const server = query.get('server') || ownServer();

  function show(text) {
    line.hidden = false;
    statusText.textContent = text;
    statusText.title = text;
  }

  // The page's address for this room: what a reload opens again, and the link to send.
  function roomAddress(code) {
    const url = new URL(window.location.href);
    url.search = '';
    url.hash = '';
    url.searchParams.set('room', code);
    if (query.has('server')) url.searchParams.set('server', query.get('server'));
    return url.href;
  }

  const asked = query.has('room') ? ['--join', query.get('room')] :
                query.has('watch') ? ['--watch', query.get('watch')] :
                query.has('online') ? ['--online'] : null;
  if (asked && server === '') {
    show('sem servidor: abra a página com ?server=ws://ENDEREÇO:PORTA/');
  } else if (asked) {
    // The computer's choice is the offline game's: online, each ship is a person's.
    Module.arguments = asked.concat(['--server', server]);
    show('conectando ao servidor…');
  }

  let link = '';
  window.velixorOnline = {
    welcome: function (seat, code, key) {
      try {
        if (seat !== 'watcher') window.sessionStorage.setItem(SEAT_KEY + code, key);
      } catch (e) { /* a browser without storage: a reload takes a new seat */ }
      if (seat !== 'watcher') {
        link = roomAddress(code);
        // A reload of this page comes back to this room with the seat kept.
        window.history.replaceState(null, '', link);
        address.value = link;
        address.hidden = false;
      }
      copyButton.hidden = !link;
      document.body.dataset.online = seat;
    },
    keptKey: function (code) {
      try {
        return window.sessionStorage.getItem(SEAT_KEY + code) || '';
      } catch (e) {
        return '';
      }
    },
    status: function (text, canHandOver) {
      show(text);
      computerButton.hidden = !canHandOver;
    },
    ended: function (text) {
      show(text);
      computerButton.hidden = true;
      document.body.dataset.online = 'ended';
    },
  };

  copyButton.addEventListener('click', function () {
    if (!link) return;
    const copied = navigator.clipboard && window.isSecureContext ?
                   navigator.clipboard.writeText(link) : Promise.reject(new Error('no clipboard'));
    copied.catch(function () {
      // Without the clipboard's permission the link is chosen in the help panel, to copy by hand.
      address.select();
      document.execCommand('copy');
    });
  });

  // What F10 does in the window: the missing player's ship to the computer.
  computerButton.addEventListener('click', function () {
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'F10', bubbles: true,
                                                         cancelable: true }));
  });
  document.getElementById('online-button').addEventListener('click', function () {
    const url = new URL(window.location.href);
    url.search = '';
    url.searchParams.set('online', '');
    if (query.has('server')) url.searchParams.set('server', query.get('server'));
    window.location.assign(url.href);
  });
  document.querySelectorAll('#online button').forEach(function (button) {
    button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
  });
})();
