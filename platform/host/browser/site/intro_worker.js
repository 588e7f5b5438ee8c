// The intro's program runs here, in a worker off the page's main thread: there its retrace
// clock keeps time to a fraction of a millisecond however busy the page is with drawing,
// and it hands every changed picture to the page (page.js) to draw. This is Module.worker
// of worker_imports.js; ../README.md has the messages.
'use strict';

var Module;

(function () {
  let hidden = false;
  const keys = [];
  const input = [];
  const spare = [];
  const retraces = [];  // retrace, lateness, ... not yet sent
  let wakeUp = null;
  let timer = 0;
  let timerMs = 0;
  let waits = 0;  // the number of the wait in progress

  // The program's clock is performance.now(): each read is counted, so that the page can
  // tell a worker that sleeps between retraces (a few reads each) from one that spins.
  let clockReads = 0;
  const clock = performance.now.bind(performance);
  performance.now = () => {
    clockReads += 1;
    return clock();
  };

  function wake() {
    clearTimeout(timer);
    const resume = wakeUp;
    wakeUp = null;
    if (resume !== null) resume();
  }

  // A timer started from a timer's callback is held to 4 ms by the browser, so each sleep
  // starts from a message task of its own instead.
  // A message for a wait that input has ended already starts nothing.
  const channel = new MessageChannel();
  channel.port1.onmessage = (event) => {
    if (wakeUp !== null && event.data === waits) timer = setTimeout(wake, timerMs);
  };

  const worker = {
    parameters: [],

    refuse(error) {
      postMessage({ type: 'refuse', error });
    },

    takeKey(code, key) {
      keys.push([code, key]);
    },

    begin(startMs, down, releaseAll) {
      // The page's clock counts from its own origin.
      postMessage({ type: 'begin', start: performance.timeOrigin + startMs, keys, down, releaseAll });
    },

    nextInput() {
      return input.length > 0 ? input.shift() : -1;
    },

    wait(ms, resume) {
      wakeUp = resume;
      waits += 1;
      if (input.length > 0) {
        wake();
      } else if (hidden) {
        // Out of sight the browser may hold timers back as it likes: the clock catches up.
        timer = setTimeout(wake, ms);
      } else {
        timerMs = ms;
        channel.port2.postMessage(waits);
      }
    },

    hidden() {
      return hidden;
    },

    // Each message wakes the page: the retraces go with the next picture, or every
    // tenth of a second (7 retraces) when the picture stays.
    retrace(retrace, latenessMs) {
      retraces.push(retrace, latenessMs);
      if (retraces.length >= 14) postMessage({ type: 'retraces', retraces: retraces.splice(0), clockReads });
    },

    draw(rgba, width, height, retrace, dueMs) {
      // The page hands each buffer back once a newer one took its place: a few go round,
      // none is made per picture.
      let pixels = spare.pop();
      if (pixels === undefined || pixels.byteLength !== rgba.length) pixels = new ArrayBuffer(rgba.length);
      new Uint8Array(pixels).set(rgba);
      const due = performance.timeOrigin + dueMs;
      postMessage({ type: 'draw', retraces: retraces.splice(0), clockReads, pixels, width, height, retrace, due }, [pixels]);
    },

    end(exitCode, screenHtml, message) {
      postMessage({ type: 'retraces', retraces: retraces.splice(0), clockReads });
      postMessage({ type: 'end', exitCode, screenHtml, message });
    },
  };

  Module = {
    worker,
    print: (line) => postMessage({ type: 'print', line }),
    printErr: (line) => postMessage({ type: 'print', line }),
    onAbort: (what) => postMessage({ type: 'abort', what: String(what) }),
  };

  onmessage = (event) => {
    const message = event.data;
    if (message.type === 'start') {
      worker.parameters = message.parameters;
      hidden = message.hidden;
      // startIntro() is the intro's module, put after this script by the build.
      Module.wasmBinary = message.wasm;
      startIntro(Module);
    } else if (message.type === 'input') {
      input.push(message.event);
      if (wakeUp !== null) wake();
    } else if (message.type === 'drawn') {
      spare.push(message.pixels);
    } else if (message.type === 'hidden') {
      hidden = message.hidden;
    }
  };
})();
