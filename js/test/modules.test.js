// NativeModules and NativeEventEmitter over callModule, addListener and removeListeners.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { api, host, send } from './harness.js';

const { NativeModules, NativeEventEmitter } = api;

test('every method the host lists is there; void methods pass their arguments as JSON and return nothing', () => {
  assert.deepEqual(Object.keys(NativeModules), ['DesktopWindowManager', 'MacScrollViewMetrics', 'MacAttachmentPicker']);
  assert.equal(Object.keys(NativeModules.DesktopWindowManager).length, 26 + 2);
  assert.equal(NativeModules.NoSuchModule, undefined);
  host.reset();
  const result = NativeModules.DesktopWindowManager.openReactWindow({ windowKey: 'k', moduleName: 'M', width: '700' });
  NativeModules.DesktopWindowManager.cancelAgentPicker();
  assert.equal(result, undefined);
  assert.deepEqual(host.moduleCalls, [
    { module: 'DesktopWindowManager', method: 'openReactWindow', args: [{ windowKey: 'k', moduleName: 'M', width: '700' }], callId: 0 },
    { module: 'DesktopWindowManager', method: 'cancelAgentPicker', args: [], callId: 0 },
  ]);
});

test('promise methods settle with the host\'s promise messages: resolved values, and Errors with code and message', async () => {
  host.reset();
  const theme = NativeModules.DesktopWindowManager.getSystemTheme();
  const metrics = NativeModules.MacScrollViewMetrics.getMetrics(1000002);
  const picked = NativeModules.MacAttachmentPicker.pick({ maxBytes: 10 });
  const [themeCall, metricsCall, pickCall] = host.moduleCalls;
  assert.deepEqual(metricsCall.args, [1000002]);
  assert.ok(themeCall.callId > 0 && metricsCall.callId > themeCall.callId && pickCall.callId > metricsCall.callId);

  // Outcomes come in the host's order, not the calls'.
  send(
    { type: 'promise', callId: pickCall.callId, resolved: null },
    { type: 'promise', callId: metricsCall.callId, rejected: { code: 'not_found', message: 'View not found for reactTag' } },
    { type: 'promise', callId: themeCall.callId, resolved: { appearance: 'dark' } },
    { type: 'promise', callId: themeCall.callId, resolved: 'settled twice: ignored' },
  );
  assert.deepEqual(await theme, { appearance: 'dark' });
  assert.equal(await picked, null);
  const error = await metrics.then(() => null, (e) => e);
  assert.ok(error instanceof Error);
  assert.deepEqual([error.code, error.message], ['not_found', 'View not found for reactTag']);
});

test('a call the host refuses rejects the promise (or throws, for a void method)', async () => {
  const original = host.native.callModule;
  host.native.callModule = () => {
    throw new TypeError('no such method');
  };
  try {
    await assert.rejects(NativeModules.DesktopWindowManager.getDesktopGlobalSettings(), /no such method/);
    assert.throws(() => NativeModules.DesktopWindowManager.closeActionsPopover(), /no such method/);
  } finally {
    host.native.callModule = original;
  }
});

test('listeners are counted by the host: the first starts the module\'s observation, removing the last stops it', () => {
  const counts = () => host.listenerCounts.get('DesktopWindowManager') ?? 0;
  const start = counts();
  const emitter = new NativeEventEmitter(NativeModules.DesktopWindowManager);
  const other = new NativeEventEmitter(NativeModules.DesktopWindowManager);
  const seen = [];
  const a = emitter.addListener('tabStripStyleChanged', (body) => seen.push(['a', body.style]));
  const b = other.addListener('tabStripStyleChanged', (body) => seen.push(['b', body.style]));
  const c = emitter.addListener('markdownBaseFontSizeChanged', (body) => seen.push(['c', body.baseFontSize]));
  assert.equal(counts(), start + 3);
  assert.equal(emitter.listenerCount('tabStripStyleChanged'), 2);

  send(
    { type: 'moduleEvent', module: 'DesktopWindowManager', name: 'tabStripStyleChanged', body: { style: 'compact' } },
    { type: 'moduleEvent', module: 'MacScrollViewMetrics', name: 'tabStripStyleChanged', body: { style: 'wrong module' } },
    { type: 'moduleEvent', module: 'DesktopWindowManager', name: 'markdownBaseFontSizeChanged', body: { baseFontSize: 16 } },
  );
  assert.deepEqual(seen, [['a', 'compact'], ['b', 'compact'], ['c', 16]]);

  a.remove();
  a.remove();
  assert.equal(counts(), start + 2);
  other.removeAllListeners('tabStripStyleChanged');
  c.remove();
  assert.equal(counts(), start);
  b.remove();
  assert.equal(counts(), start);
  assert.throws(() => new NativeEventEmitter({}), /requires a native module/);
});

test('a listener that throws is reported and the others still hear the event', () => {
  host.reset();
  const emitter = new NativeEventEmitter(NativeModules.DesktopWindowManager);
  const heard = [];
  const bad = emitter.addListener('reactWindowCancelled', () => {
    throw new Error('listener failed');
  });
  const good = emitter.addListener('reactWindowCancelled', (body) => heard.push(body.windowKey));
  send({ type: 'moduleEvent', module: 'DesktopWindowManager', name: 'reactWindowCancelled', body: { windowKey: 'k' } });
  assert.deepEqual(heard, ['k']);
  assert.deepEqual(host.errors.map((e) => [e.message, e.rootTag, e.fatal]), [['listener failed', -1, true]]);
  bad.remove();
  good.remove();
});
