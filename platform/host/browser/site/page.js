// One intro page: the picture on the canvas, the keys and taps, fullscreen, and how the run
// ended. The program runs in a worker (intro_worker.js); the page unpacks the worker's code
// and the WebAssembly from itself, starts it with the URL's parameters, draws what it hands
// over and sends it the keys.
'use strict';

(function () {
  const stage = document.getElementById('stage');
  const screen = document.getElementById('screen');
  const textScreen = document.getElementById('text');
  const status = document.getElementById('status');
  const again = document.getElementById('again');
  const fullscreenButton = document.getElementById('fullscreen');

  // The picture at its own size (320 x 200 or 720 x 400): what the program drew, and what
  // the enlarged copy on the screen canvas is made from.
  const picture = document.createElement('canvas');
  const pictureContext = picture.getContext('2d');
  const screenContext = screen.getContext('2d', { alpha: false });

  const keys = new Map();  // KeyboardEvent.code -> its input word, from the worker
  const kept = new Set();  // codes whose events stay the page's (the fullscreen keys)
  let downBit = 0;         // the input word's bits, from the worker
  let releaseAll = 0;
  let pointers = 0;

  // `embed` is the page's own: the intro alone in its frame, without the bar, started once it
  // can be seen, telling the page around it when it starts and ends. The rest of the
  // URL's parameters go to the program's settings reader.
  const intro = document.body.dataset.intro;
  const parameters = new URLSearchParams(location.search);
  const embedValues = parameters.getAll('embed');
  const embedded = embedValues.length > 0;
  parameters.delete('embed');
  if (embedded) document.body.classList.add('embed');

  let phase = embedded ? 'waiting' : 'loading';
  const state = { exitCode: null, message: '' };
  const probe = pageStats({
    get phase() {
      return phase;
    },
    get error() {
      return phase === 'refused' ? status.textContent : '';
    },
    get exitCode() {
      return state.exitCode;
    },
    get message() {
      return state.message;
    },
    textRows: () => textScreen.textContent.split('\n').slice(0, 25),
  });
  // The worker hands over up to 70 pictures a second; the page draws at most one per
  // animation frame, the newest, and none while hidden (no frames come then). Each buffer
  // goes back to the worker once a newer one has taken its place.
  let held = null;     // { buffer, width, height, retrace }: the picture on the canvas
  let pending = null;  // the newest picture, not drawn yet
  let frameAsked = false;

  let worker = null;
  const send = (event) => worker?.postMessage({ type: 'input', event });

  // --- the picture ----------------------------------------------------------------------

  // The largest 4:3 rectangle in the stage, in device pixels, as the window display lays it
  // out; the picture is enlarged by a whole number to at least that size without smoothing,
  // and the browser smooths only that copy down to it.
  function layout() {
    const box = stage.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(box.width * ratio);
    const height = Math.round(box.height * ratio);
    let rectHeight = Math.floor((width * 3) / 4);
    if (rectHeight > height) rectHeight = height;
    const rectWidth = Math.floor((rectHeight * 4) / 3);
    const rect = {
      x: Math.floor((width - rectWidth) / 2) / ratio,
      y: Math.floor((height - rectHeight) / 2) / ratio,
      width: rectWidth / ratio,
      height: rectHeight / ratio,
    };
    for (const element of [screen, textScreen]) {
      element.style.left = rect.x + 'px';
      element.style.top = rect.y + 'px';
    }
    screen.style.width = rect.width + 'px';
    screen.style.height = rect.height + 'px';
    if (picture.width > 0 && rectWidth > 0) {
      const factor = (side, target) => (target <= side ? 1 : Math.ceil(target / side));
      const enlargedWidth = picture.width * factor(picture.width, rectWidth);
      const enlargedHeight = picture.height * factor(picture.height, rectHeight);
      if (screen.width !== enlargedWidth || screen.height !== enlargedHeight) {
        screen.width = enlargedWidth;
        screen.height = enlargedHeight;
      }
      paint();
    }
    if (!textScreen.hidden) fitText(rect);
  }

  function paint() {
    screenContext.imageSmoothingEnabled = false;
    screenContext.drawImage(picture, 0, 0, screen.width, screen.height);
  }

  // The text screen's 80 x 25 cells fill the same rectangle: rows as tall as the picture's,
  // the font squeezed across to 80 columns (a VGA cell is narrower than a font's).
  function fitText(rect) {
    const rowHeight = rect.height / 25;
    textScreen.style.fontSize = rowHeight / 1.15 + 'px';
    textScreen.style.lineHeight = rowHeight + 'px';
    textScreen.style.transform = 'none';
    const natural = textScreen.scrollWidth;
    textScreen.style.transform = 'scaleX(' + (natural > 0 ? rect.width / natural : 1) + ')';
  }

  function giveBack(shown) {
    if (shown !== null) worker.postMessage({ type: 'drawn', pixels: shown.buffer }, [shown.buffer]);
  }

  function take(buffer, width, height, retrace, due) {
    const pixels = new Uint8ClampedArray(buffer);
    probe.picture(pixels, width, height, retrace, due);
    giveBack(pending);
    pending = { buffer, width, height, retrace };
    if (!frameAsked) {
      frameAsked = true;
      requestAnimationFrame(drawNewest);
    }
  }

  function drawNewest() {
    frameAsked = false;
    if (pending === null) return;
    const { buffer, width, height, retrace } = pending;
    // The picture's own buffer is the ImageData's: nothing is copied on the page.
    const image = new ImageData(new Uint8ClampedArray(buffer), width, height);
    if (picture.width !== width || picture.height !== height) {
      picture.width = width;
      picture.height = height;
      pictureContext.putImageData(image, 0, 0);
      layout();
    } else {
      pictureContext.putImageData(image, 0, 0);
      paint();
    }
    probe.painted(retrace);
    giveBack(held);
    held = pending;
    pending = null;
  }

  // --- what the program hands over ------------------------------------------------------

  // Messages to the page around an embedded intro: { source: 'zendok-intro', intro, event, ... },
  // addressed to the origin that page had when this one was loaded (its ancestorOrigins, or
  // the referrer), so that nobody else reads them; to anyone only from disk, where origins
  // are opaque. A parent whose origin is not known hears nothing.
  const parentOrigin = (() => {
    if (location.protocol === 'file:') return '*';
    const origin = location.ancestorOrigins?.[0] ?? (document.referrer ? new URL(document.referrer).origin : '');
    return /^https?:\/\//.test(origin) ? origin : null;
  })();
  function tellParent(message) {
    if (embedded && window.parent !== window && parentOrigin !== null) {
      window.parent.postMessage({ source: 'zendok-intro', intro, ...message }, parentOrigin);
    }
  }

  function refuse(error) {
    phase = 'refused';
    tellParent({ event: 'refused', error });
    stage.hidden = true;
    document.body.classList.add('refused');
    status.textContent = error;
  }

  function end(exitCode, screenHtml, message) {
    phase = 'ended';
    tellParent({ event: 'end', exitCode, message });
    probe.end();
    kept.clear();
    if (screenHtml !== '') {
      textScreen.innerHTML = screenHtml;
      textScreen.hidden = false;
      screen.hidden = true;
    }
    const lines = ['exit code ' + exitCode].concat(message === '' ? [] : message.split('\n'));
    status.textContent = lines.join(' \u00b7 ');
    again.hidden = false;
    state.exitCode = exitCode;
    state.message = message;
    layout();
  }

  function onMessage(event) {
    const message = event.data;
    switch (message.type) {
      case 'begin':
        phase = 'running';
        probe.begin(message.start - performance.timeOrigin);
        for (const [code, key] of message.keys) keys.set(code, key);
        downBit = message.down;
        releaseAll = message.releaseAll;
        status.textContent = '';
        tellParent({ event: 'start' });
        break;
      case 'retraces':
        for (let i = 0; i < message.retraces.length; i += 2) probe.retrace(message.retraces[i], message.retraces[i + 1]);
        probe.clockReads(message.clockReads);
        break;
      case 'draw':
        for (let i = 0; i < message.retraces.length; i += 2) probe.retrace(message.retraces[i], message.retraces[i + 1]);
        probe.clockReads(message.clockReads);
        take(message.pixels, message.width, message.height, message.retrace, message.due - performance.timeOrigin);
        break;
      case 'end':
        end(message.exitCode, message.screenHtml, message.message);
        break;
      case 'refuse':
        refuse(message.error);
        break;
      case 'print':
        console.log(message.line);
        break;
      case 'abort':
        phase = 'failed';
        status.textContent = 'the intro stopped: ' + message.what;
        break;
    }
  }

  function fail(why) {
    phase = 'failed';
    status.textContent = 'the intro could not start: ' + why;
  }

  // --- keys, taps, focus ----------------------------------------------------------------

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  function onKey(event, isDown) {
    // F11 and Alt+Enter are the page's, as they are the window's: the intro never sees them.
    if (isDown && !event.repeat && (event.code === 'F11' || (event.code === 'Enter' && event.altKey))) {
      event.preventDefault();
      kept.add(event.code);
      toggleFullscreen();
      return;
    }
    if (kept.has(event.code)) {
      event.preventDefault();
      if (!isDown) kept.delete(event.code);
      return;
    }
    if (phase !== 'running') return;
    const key = keys.get(event.code);
    if (key === undefined) return;
    event.preventDefault();
    // A key held down repeats as further make codes, as a PC keyboard repeats.
    send(key | (isDown ? downBit : 0));
  }

  addEventListener('keydown', (event) => onKey(event, true), true);
  addEventListener('keyup', (event) => onKey(event, false), true);
  // The releases of keys held now go elsewhere: let the program see them all go up.
  addEventListener('blur', () => {
    kept.clear();
    pointers = 0;
    if (phase === 'running') send(releaseAll);
  });

  // A finger (or a mouse button) on the picture is Space, held as long as it is down.
  function space(isDown) {
    const key = keys.get('Space');
    if (phase === 'running' && key !== undefined) send(key | (isDown ? downBit : 0));
  }
  stage.addEventListener('pointerdown', (event) => {
    if (phase !== 'running') return;
    event.preventDefault();
    stage.setPointerCapture(event.pointerId);
    if (pointers++ === 0) space(true);
  });
  const lift = () => {
    if (pointers > 0 && --pointers === 0) space(false);
  };
  stage.addEventListener('pointerup', lift);
  stage.addEventListener('pointercancel', lift);

  fullscreenButton.addEventListener('click', toggleFullscreen);
  again.addEventListener('click', () => location.reload());
  addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  // Out of sight the program keeps its time and skips pictures.
  document.addEventListener('visibilitychange', () => {
    worker.postMessage({ type: 'hidden', hidden: document.hidden });
    if (!document.hidden) layout();
  });

  // The worker's code and the WebAssembly lie gzipped in base64 in the page itself, so that
  // the one file plays from disk too, where no worker can be loaded from a file.
  function unpack(id) {
    const bytes = Uint8Array.from(atob(document.getElementById(id).textContent.trim()), (c) => c.charCodeAt(0));
    return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
  }

  async function start() {
    phase = 'loading';
    const [code, wasm] = await Promise.all([unpack('worker-code'), unpack('intro-wasm')]);
    const url = URL.createObjectURL(new Blob([code], { type: 'text/javascript' }));
    worker = new Worker(url);
    worker.onmessage = (event) => {
      URL.revokeObjectURL(url);
      onMessage(event);
    };
    worker.onerror = (event) => fail(event.message);
    worker.postMessage(
      { type: 'start', parameters: Array.from(parameters), hidden: document.hidden, wasm },
      [wasm],
    );
  }

  // An embedded intro starts once some of it can be seen; a page of its own at once.
  function whenVisible(then) {
    if (!embedded) return then();
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) {
        observer.disconnect();
        then();
      }
    });
    observer.observe(stage);
  }

  // The link to the index shows only where the index is beside the page: its picture of
  // this intro loads from the page's folder (a downloaded page stands alone).
  const indexPictures = { zendok: 'zendok-still.png', lumora: 'lumora-scanout.png', vusk: 'vusk-scanout.png' };
  const indexLink = document.getElementById('index');
  const indexProbe = new Image();
  indexProbe.onload = () => {
    indexLink.hidden = false;
    indexLink.dataset.beside = 'yes';
  };
  indexProbe.onerror = () => {
    indexLink.dataset.beside = 'no';
  };
  if (!embedded && indexPictures[intro]) indexProbe.src = indexPictures[intro];

  if (embedValues.length > 1) {
    refuse('URL parameter "embed" is given twice');
  } else if (embedded && !['', '1'].includes(embedValues[0])) {
    refuse(`URL parameter "embed" takes no value, or 1 (not "${embedValues[0]}")`);
  } else {
    whenVisible(() => start().catch((error) => fail(error.message)));
  }
  layout();
})();
