// Timers over setTimer/clearTimer, queueMicrotask, console over log, and the reporting of
// uncaught errors.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createElement as h } from 'react';
import { api, host, mount, receive, send, timers } from './harness.js';
import { format } from '../src/runtime/console.js';
import { console as hostConsole } from '../src/runtime/console.js';
import { reportError } from '../src/runtime/errors.js';

// As the host does: a timer fires once, then is no longer pending.
function fire(...ids) {
  for (const id of ids) host.timers.delete(id);
  send(...ids.map((id) => ({ type: 'timer', id })));
}

test('timeouts, intervals and immediates are host timers; clearing one tells the host', () => {
  host.timers.clear();
  const fired = [];
  const once = timers.setTimeout((a, b) => fired.push(['once', a, b]), 25, 'x', 'y');
  const every = timers.setInterval(() => fired.push(['every']), 0);
  const soon = timers.setImmediate(() => fired.push(['soon']));
  const never = timers.setTimeout(() => fired.push(['never']), -5);
  const far = timers.setTimeout(() => {}, 1e12);
  assert.deepEqual([...host.timers], [[once, 25], [every, 0], [soon, 0], [never, 0], [far, 2147483647]]);

  timers.clearTimeout(never);
  timers.clearTimeout(far);
  timers.clearTimeout(12345);
  assert.equal(host.timers.has(never), false);
  fire(soon, once, every, never, once);
  assert.deepEqual(fired, [['soon'], ['once', 'x', 'y'], ['every']]);
  // An interval arms itself again, at least 1 ms later; the others are done.
  assert.deepEqual([...host.timers], [[every, 1]]);
  fire(every);
  timers.clearInterval(every);
  fire(every);
  assert.deepEqual(fired.slice(3), [['every']]);
  assert.equal(host.timers.size, 0);
  assert.throws(() => timers.setTimeout('code()', 1), TypeError);
});

test('a timer or microtask that throws is reported, and later timers still run', async () => {
  host.reset();
  const ran = [];
  const bad = timers.setTimeout(() => {
    throw new RangeError('timer failed');
  }, 0);
  const good = timers.setTimeout(() => ran.push('good'), 0);
  fire(bad, good);
  timers.queueMicrotask(() => {
    throw new Error('microtask failed');
  });
  timers.queueMicrotask(() => ran.push('micro'));
  await null;
  await null;
  assert.deepEqual(ran, ['good', 'micro']);
  assert.deepEqual(host.errors.map((e) => [e.message, e.rootTag, e.fatal]),
    [['RangeError: timer failed', -1, true], ['microtask failed', -1, true]]);
});

test('console lines go to the host\'s log with their level, formatted as browsers do', () => {
  host.reset();
  hostConsole.log('plain', 1, { a: [1, 'two'], 'b-c': null }, undefined);
  hostConsole.warn('%s has %d items (%o) %%', 'list', '3.7', { x: 1 }, 'extra');
  hostConsole.error(new TypeError('bad'));
  hostConsole.debug([1, [2, [3, [4, [5]]]]]);
  const cyclic = { name: 'loop' };
  cyclic.self = cyclic;
  hostConsole.info(cyclic);
  hostConsole.assert(true, 'not written');
  hostConsole.assert(false, 'written');
  assert.deepEqual(host.logs.map((l) => l.level), ['log', 'warn', 'error', 'debug', 'info', 'error']);
  assert.equal(host.logs[0].text, 'plain 1 {a: [1, "two"], "b-c": null} undefined');
  assert.equal(host.logs[1].text, 'list has 3 items ({x: 1}) % extra');
  assert.match(host.logs[2].text, /^TypeError: bad\n/);
  assert.equal(host.logs[3].text, '[1, [2, [3, [4, [Array]]]]]');
  assert.equal(host.logs[4].text, '{name: "loop", self: [Circular]}');
  assert.equal(host.logs[5].text, 'Assertion failed: written');
  assert.equal(format(['%s', 'only']), 'only');
});

test('a render error no boundary catches is fatal for its root view, with the component stack', () => {
  host.reset();
  function Broken() {
    throw new Error('render failed');
  }
  const rootTag = mount(() => h(api.View, null, h(Broken)));
  assert.equal(host.errors.length, 1);
  const [error] = host.errors;
  assert.deepEqual([error.message, error.rootTag, error.fatal], ['render failed', rootTag, true]);
  assert.match(error.stack, /Component stack:[\s\S]*Broken/);
});

test('an unknown root component, a thrown non-Error and a malformed message array are reported', () => {
  host.reset();
  send({ type: 'runApplication', rootTag: 91, moduleName: 'Nobody', initialProps: {}, width: 1, height: 1 });
  send({ type: 'noSuchMessage' }, { type: 'timer', id: 424242 });
  reportError(new Error('nobody caught this'));
  reportError({ code: 42 });
  assert.deepEqual(host.errors.map((e) => [e.message, e.rootTag, e.fatal]), [
    ['"Nobody" has not been registered: call AppRegistry.registerComponent("Nobody", ...)', 91, true],
    ['nobody caught this', -1, true],
    ['Uncaught value: {"code":42}', -1, true],
  ]);
  receive('[{"type": "timer", ');
  assert.equal(host.errors.length, 4);
  assert.equal(host.errors[3].fatal, false);
});

test('a batch the host refuses is reported for its root view, and React goes on', async () => {
  const original = host.native.commit;
  host.native.commit = () => {
    throw new TypeError('batch refused');
  };
  host.reset();
  let rootTag;
  try {
    rootTag = mount(() => h(api.View, { testID: 'refused' }));
  } finally {
    host.native.commit = original;
  }
  assert.deepEqual(host.errors.map((e) => [e.message, e.rootTag, e.fatal]), [['TypeError: batch refused', rootTag, true]]);
  send({ type: 'rootSize', rootTag, width: 10, height: 10 });
  assert.equal(host.batches.length, 1);
});
