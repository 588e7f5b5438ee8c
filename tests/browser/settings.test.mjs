// URL parameters are the environment's settings: a bad one gives the native program's own
// one-line error on the page, naming the parameter where the native line names the variable,
// and nothing runs.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { browserForFile, nativeError, openIntro } from './harness.mjs';

const session = browserForFile();

async function refusal(name, query) {
  const page = await openIntro(session, name, query);
  const state = await page.evaluate(() => ({
    phase: introPage.phase,
    error: introPage.error,
    shown: introPage.stats.shown,
    drawn: introPage.stats.pictures,
    stageHidden: document.getElementById('stage').hidden,
  }));
  await page.close();
  return state;
}

test('a bad value gives the native one-line error and runs nothing', async () => {
  const cases = [
    ['zendok', { time: '24:00' }, { ZENDOK_TIME: '24:00' }],
    ['lumora', { keys: '3x:enter' }, { ZENDOK_KEYS: '3x:enter' }],
    ['vusk', { limit: '2.5f' }, { ZENDOK_LIMIT: '2.5f' }],
    ['zendok', { keys: '1s:nokey' }, { ZENDOK_KEYS: '1s:nokey' }],
  ];
  for (const [name, parameters, environment] of cases) {
    const native = await nativeError(name, environment);
    assert.equal(native.exitCode, 2);
    assert.ok(native.line !== '' && !native.line.includes('\n'), native.line);
    const state = await refusal(name, '?' + new URLSearchParams(parameters));
    const error = native.line.replace(/^ZENDOK_([A-Z]+):/, (_, variable) => `URL parameter "${variable.toLowerCase()}":`);
    assert.notEqual(error, native.line, native.line);
    assert.deepEqual(state, { phase: 'refused', error, shown: 0, drawn: 0, stageHidden: true });
  }
});

test('parameters the page has no use for are refused on one line', async () => {
  const cases = [
    ['?capture=run.gif', 'URL parameter "capture": the page writes no files; run the native program headless for a capture'],
    ['?time=12:00&trace=run.trace', 'URL parameter "trace": the page writes no files; run the native program headless for a trace'],
    ['?tiem=12:00', 'URL parameter "tiem" is unknown (use time, keys, limit or embed)'],
    ['?time=12:00&time=13:00', 'URL parameter "time" is given twice'],
  ];
  for (const [query, error] of cases) {
    const state = await refusal('zendok', query);
    assert.deepEqual(state, { phase: 'refused', error, shown: 0, drawn: 0, stageHidden: true });
  }
});
