// What the tests and benchmarks read of an intro page, as window.introPage: the phase, how
// the run ended, the counts of retraces and pictures, and every picture the worker hands
// over. page.js calls the hooks this returns; nothing here changes what the page does.
'use strict';

// `page` gives { phase, error, exitCode, message, textRows() } as getters.
function pageStats(page) {
  const stats = {
    retraces: 0,          // the last retrace begun
    shown: 0,             // retraces the program handed over
    skipped: 0,           // retraces the machine left out because it fell behind
    skippedRetraces: [],
    pictures: 0,          // pictures handed over (a retrace whose picture changed)
    lastPicture: 0,       // the retrace of the newest picture
    pictureRetraces: [],
    lateness: [],         // ms past its time at which each retrace was handed over
    pictureLateness: [],  // ms past its time at which each picture was received here
    painted: 0,           // pictures drawn on the screen (at most one per animation frame)
    stalePaints: 0,       // of them, pictures older than the newest handed over
    lastPainted: 0,       // the retrace of the picture on the screen
    clockReads: 0,        // the worker's reads of its clock until the last retrace counted
  };
  const keep = 1 << 20;  // at most this many entries in each list
  const waiting = [];    // who waits for a picture
  let startMs = 0;
  let endMs = 0;
  let last = null;       // the newest picture as the tests read it

  const encode = (pixels, width, height, retrace) => {
    let binary = '';
    for (let i = 0; i < pixels.length; i += 0x8000) binary += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    return { retrace, width, height, rgba: btoa(binary) };
  };
  let newest = null;  // () => the newest picture, encoded only when asked for

  window.introPage = {
    get phase() {
      return page.phase;
    },
    get error() {
      return page.error;
    },
    get exitCode() {
      return page.exitCode;
    },
    get message() {
      return page.message;
    },
    stats,
    // performance.now() when the run began (retrace 0) and when it ended.
    get startMs() {
      return startMs;
    },
    get endMs() {
      return endMs;
    },
    // The picture handed over for the first retrace at or after `retrace`, at its own size:
    // { retrace, width, height, rgba (base64) }; null if the run ends first.
    pictureAt(retrace) {
      if (page.phase === 'ended') return Promise.resolve(null);
      if (stats.pictures > 0 && stats.lastPicture >= retrace) return Promise.resolve(last ?? newest());
      return new Promise((resolve) => waiting.push({ retrace, resolve }));
    },
    // The text screen the run ended on, row by row.
    textRows() {
      return page.textRows();
    },
  };

  return {
    begin(start) {
      startMs = start;
    },
    retrace(retrace, lateness) {
      for (let missed = stats.retraces + 1; missed < retrace; ++missed) {
        stats.skipped += 1;
        if (stats.skippedRetraces.length < keep) stats.skippedRetraces.push(missed);
      }
      stats.retraces = retrace;
      stats.shown += 1;
      if (stats.lateness.length < keep) stats.lateness.push(lateness);
    },
    // Every picture as it comes from the worker, whether the page draws it or a newer one.
    // `due`: when its retrace was due, on this page's performance.now() clock.
    picture(pixels, width, height, retrace, due) {
      stats.pictures += 1;
      stats.lastPicture = retrace;
      if (stats.pictureRetraces.length < keep) {
        stats.pictureRetraces.push(retrace);
        stats.pictureLateness.push(performance.now() - due);
      }
      // The page holds these pixels until the next picture comes: encoded only when asked.
      last = null;
      newest = () => (last = encode(pixels, width, height, retrace));
      for (let i = waiting.length - 1; i >= 0; --i) {
        if (retrace >= waiting[i].retrace) waiting.splice(i, 1)[0].resolve(last ?? newest());
      }
    },
    clockReads(reads) {
      stats.clockReads = reads;
    },
    painted(retrace) {
      stats.painted += 1;
      stats.lastPainted = retrace;
      if (retrace !== stats.lastPicture) stats.stalePaints += 1;
    },
    end() {
      endMs = performance.now();
      for (const waiter of waiting.splice(0)) waiter.resolve(null);
    },
  };
}
