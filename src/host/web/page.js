// The page around the game: the picture's size, the buttons of the bar, the help panel, and the
// on-screen pad, whose taps reach the game as the keyboard's keys do (the program reads both
// from the window's key events), with a text entry that opens the device's own keyboard. The
// page's address may ask for a computer officer (?computer=1|2|both&level=1..5, or level=L,R
// for the left and the right ship with computer=both), which the program reads as the desktop
// program's --computer and --level. What the help panel's lists do not offer is left out, so
// the lists always show what is played; a pair of levels is added to the list as the address
// gives it.

// The page's settings stay in the browser's storage under one key, as a small JSON object: the
// computer's choice made in the help panel and whether the on-screen keys are shown. A storage
// the browser refuses (private browsing, storage turned off, full) leaves the page as it is
// without one.
const velixorSettings = (function () {
  const KEY = 'velixor';
  return {
    read: function () {
      try {
        const value = JSON.parse(window.localStorage.getItem(KEY) || '{}');
        return value !== null && typeof value === 'object' ? value : {};
      } catch (e) {
        return {};
      }
    },
    write: function (changes) {
      try {
        window.localStorage.setItem(KEY, JSON.stringify(Object.assign(this.read(), changes)));
      } catch (e) { /* kept for this load only */ }
    },
  };
})();

// The address's choice wins for its load, and is not kept; without one, the choice kept.
const velixorChoice = (function () {
  const query = new URLSearchParams(window.location.search);
  const asked = query.has('computer') || query.has('level');
  const kept = velixorSettings.read();
  const text = function (value) { return typeof value === 'string' ? value : ''; };
  const offered = function (id, value, otherwise) {
    const options = Array.from(document.getElementById(id).options);
    return options.some(function (o) { return o.value === value; }) ? value : otherwise;
  };
  const computer = offered('computer-choice',
                           asked ? query.get('computer') : text(kept.computer), '');
  const level = (asked ? query.get('level') : text(kept.level)) || '';
  const pair = level.split(',');
  const levels = computer === 'both' && pair.length === 2 ? pair : [level];
  const known = levels.every(function (l) { return offered('level-choice', l, '') !== ''; });
  return { computer: computer, level: known ? levels.join(',') : '3' };
})();

// What the page and the program share besides keys: the taps on the picture, counted here and
// taken by the program at its next read.
window.velixorPage = { taps: 0 };

var Module = {
  arguments: velixorChoice.computer === '' ? [] :
      ['--computer', velixorChoice.computer, '--level', velixorChoice.level],
  onRuntimeInitialized: function () { document.body.dataset.state = 'running'; },
  print: function (text) { console.log(text); },
  printErr: function (text) { console.error(text); },
};

(function () {
  const body = document.body;
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const pad = document.getElementById('pad');
  const entryForm = document.getElementById('entry-form');
  const entry = document.getElementById('entry');
  const help = document.getElementById('help');
  const coarse = window.matchMedia('(pointer: coarse)');
  // As page.css's phone held upright: the picture takes the width, whatever height that gives.
  const upright = window.matchMedia('(orientation: portrait) and (max-width: 700px)');

  // Whole device pixels per game pixel where the whole step keeps at least three quarters of
  // the room the stage has for the picture; elsewhere (a phone's many device pixels to a small
  // screen, or less room than one pixel each) the largest size that fits, smoothed.
  const WHOLE_STEP_KEEPS = 0.75;
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const room = stage.getBoundingClientRect();
    const scale = upright.matches ? room.width * ratio / 640
                                  : Math.min(room.width * ratio / 640, room.height * ratio / 480);
    // Upright the picture takes the whole width, in whole steps only where they fit it exactly.
    const keeps = upright.matches ? 1 : WHOLE_STEP_KEEPS;
    const whole = scale >= 1 && Math.floor(scale) / scale >= keeps;
    const used = whole ? Math.floor(scale) : Math.max(scale, 0.1);
    canvas.classList.toggle('smooth', !whole);
    canvas.style.width = (640 * used / ratio) + 'px';
    canvas.style.height = (480 * used / ratio) + 'px';
  }

  function showPad() {
    const wanted = body.dataset.pad === 'on' || (body.dataset.pad === 'auto' && coarse.matches);
    body.classList.toggle('pad', wanted);
    document.getElementById('pad-button').setAttribute('aria-pressed', String(wanted));
    fit();
  }

  // The game's keys, from the pad as from the keyboard.
  function sendKey(key) {
    window.dispatchEvent(new KeyboardEvent('keydown', { key: key, bubbles: true,
                                                         cancelable: true }));
  }

  // No button ever takes the focus, so Space and Enter always go to the game, never to a button.
  document.querySelectorAll('button').forEach(function (button) {
    button.addEventListener('pointerdown', function (event) { event.preventDefault(); });
  });
  // The bar's buttons and the entry's act on a click: fullscreen and the device's keyboard open
  // only from a gesture the browser counts, and a touch counts when the finger lifts.
  function onClick(id, action) {
    document.getElementById(id).addEventListener('click', action);
  }

  // A held key of the pad repeats as a held key of the keyboard does.
  const REPEAT_DELAY_MS = 400;
  const REPEAT_EVERY_MS = 80;
  pad.querySelectorAll('button[data-key]').forEach(function (button) {
    let timer = null;
    const stop = function () {
      if (timer !== null) clearTimeout(timer);
      timer = null;
      button.classList.remove('held');
    };
    const repeat = function () {
      sendKey(button.dataset.key);
      timer = setTimeout(repeat, REPEAT_EVERY_MS);
    };
    // The pad's keys act as the finger lands, as a key does when it goes down.
    button.addEventListener('pointerdown', function (event) {
      sendKey(button.dataset.key);
      button.classList.add('held');
      try { button.setPointerCapture(event.pointerId); } catch (e) { /* not a live pointer */ }
      timer = setTimeout(repeat, REPEAT_DELAY_MS);
    });
    button.addEventListener('click', function (event) {
      // A click without a pointer (assistive technology) still types the key.
      if (event.detail === 0) sendKey(button.dataset.key);
    });
    ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (type) {
      button.addEventListener(type, stop);
    });
  });

  // The text entry: what the device's keyboard types there reaches the game character by
  // character (a word the keyboard corrects is taken back and typed again); Enter and OK end
  // the line. The entry's own key events never reach the game twice.
  let typed = '';
  function openEntry(open) {
    entryForm.hidden = !open;
    document.getElementById('entry-button').setAttribute('aria-expanded', String(open));
    entry.value = typed = '';
    if (open) entry.focus(); else entry.blur();
    fit();
  }
  entry.addEventListener('input', function () {
    const now = Array.from(entry.value);
    const before = Array.from(typed);
    let same = 0;
    while (same < now.length && same < before.length && now[same] === before[same]) ++same;
    for (let i = same; i < before.length; ++i) sendKey('Backspace');
    for (let i = same; i < now.length; ++i) sendKey(now[i]);
    typed = entry.value;
  });
  entryForm.addEventListener('submit', function (event) {
    event.preventDefault();
    sendKey('Enter');
    entry.value = typed = '';
    entry.focus();
  });
  window.addEventListener('keydown', function (event) {
    if (event.target !== entry) return;
    event.stopImmediatePropagation();
    if (event.key === 'Escape') {
      event.preventDefault();
      openEntry(false);
    } else if (event.key === 'Backspace' && entry.value === '') {
      // Nothing left to take back in the entry: the game's own line loses a character.
      event.preventDefault();
      sendKey('Backspace');
    }
  }, true);
  // The entry is for the names: it opens by itself when the registration asks for one on a page
  // with the pad, and closes when it ends; the button opens it at the title and for the names.
  function namesAhead() {
    const reading = body.dataset.reading;
    return reading === undefined || reading === 'title' || reading === 'name';
  }
  onClick('entry-button', function () {
    if (namesAhead()) openEntry(true);
  });
  window.addEventListener('velixor-reading', function () {
    const names = body.dataset.reading === 'name';
    if (names && entryForm.hidden && body.classList.contains('pad')) openEntry(true);
    if (!namesAhead() && !entryForm.hidden) openEntry(false);
  });
  window.addEventListener('velixor-over', function () {
    if (!entryForm.hidden) openEntry(false);
  });

  // A tap on the picture is the space bar where the game waits for it (the program decides at
  // its read); once the game is over, it starts a new one, as Enter and "Jogar de novo" do.
  function playAgain() {
    if (body.dataset.state === 'over') window.dispatchEvent(new Event('velixor-again'));
  }
  canvas.addEventListener('pointerdown', function (event) {
    if (!event.isPrimary) return;
    if (body.dataset.state === 'over') playAgain();
    else if (body.dataset.state === 'running') window.velixorPage.taps++;
  });
  onClick('again-button', playAgain);
  window.addEventListener('keydown', function (event) {
    if (event.key === 'Enter' && body.dataset.state === 'over') playAgain();
  });

  onClick('pad-button', function () {
    body.dataset.pad = body.classList.contains('pad') ? 'off' : 'on';
    velixorSettings.write({ pad: body.dataset.pad });
    showPad();
  });
  const helpButton = document.getElementById('help-button');
  function showHelp(open) {
    help.hidden = !open;
    helpButton.setAttribute('aria-expanded', String(open));
  }
  onClick('help-button', function () { showHelp(help.hidden); });

  // The computer's choice in the help panel shows the one played; a new choice is kept and
  // loads the page again with it in the address, so a game starts from the title with the new
  // officer.
  const computerChoice = document.getElementById('computer-choice');
  const levelChoice = document.getElementById('level-choice');
  computerChoice.value = velixorChoice.computer;
  if (velixorChoice.level.includes(',')) {
    const names = velixorChoice.level.split(',').map(function (l) {
      return levelChoice.querySelector('option[value="' + l + '"]').textContent;
    });
    levelChoice.add(new Option(names.join(' e '), velixorChoice.level));
  }
  levelChoice.value = velixorChoice.level;
  levelChoice.disabled = computerChoice.value === '';
  function choose() {
    velixorSettings.write({ computer: computerChoice.value, level: levelChoice.value });
    const query = new URLSearchParams(window.location.search);
    query.delete('computer');
    query.delete('level');
    if (computerChoice.value !== '') {
      query.set('computer', computerChoice.value);
      query.set('level', levelChoice.value);
    }
    const address = new URL(window.location.href);
    address.search = query.toString();
    window.location.assign(address.href);
  }
  [computerChoice, levelChoice].forEach(function (select) {
    select.addEventListener('change', choose);
    // A key lets go of the list, as a button never holds it: the key is the game's.
    select.addEventListener('keydown', function () { select.blur(); });
  });
  onClick('help-close', function () { showHelp(false); });
  onClick('fullscreen-button', function () {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(function () {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function () {});
    }
  });

  const keptPad = velixorSettings.read().pad;
  if (keptPad === 'on' || keptPad === 'off') body.dataset.pad = keptPad;
  window.addEventListener('resize', fit);
  if (coarse.addEventListener) coarse.addEventListener('change', showPad);
  if (upright.addEventListener) upright.addEventListener('change', fit);
  showPad();
})();
