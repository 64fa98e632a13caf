// Appearance starts from the host's word and, while anyone listens, follows the window
// manager's theme answer and its "systemThemeChanged" events.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installFakeHost } from './fakeHost.js';

const host = installFakeHost({ appearance: 'dark' });
const { receive } = await import('../src/runtime/messages.js');
const { Appearance, useColorScheme, AppRegistry, Text } = await import('../src/index.js');
const { createElement: h } = await import('react');
const { yogaReady } = await import('../src/renderer/yoga.js');
await yogaReady;

const send = (...messages) => receive(JSON.stringify(messages));
const listeners = () => host.listenerCounts.get('DesktopWindowManager') ?? 0;
const themeEvent = (appearance) => ({
  type: 'moduleEvent', module: 'DesktopWindowManager', name: 'systemThemeChanged', body: { appearance, accent: '#0A84FF' },
});
const settle = async () => {
  for (let i = 0; i < 10; i++) await new Promise((resolve) => setImmediate(resolve));
};

test('the first value is the host\'s; nobody listens to the window manager until someone asks for changes', () => {
  assert.equal(Appearance.getColorScheme(), 'dark');
  assert.equal(listeners(), 0);
  assert.deepEqual(host.moduleCalls, []);
  // Loading the package does not even ask which modules there are.
  assert.equal(host.modulesAsked, 0);
});

test('a listener starts the watch: the theme is asked for, its answer and later events change the value', async () => {
  const changes = [];
  const subscription = Appearance.addChangeListener(({ colorScheme }) => changes.push(colorScheme));
  assert.equal(listeners(), 1);
  const ask = host.moduleCalls.find((call) => call.method === 'getSystemTheme');
  assert.ok(ask);
  send({ type: 'promise', callId: ask.callId, resolved: { appearance: 'light' } });
  await null;
  assert.equal(Appearance.getColorScheme(), 'light');
  send(themeEvent('light'), themeEvent('dark'), themeEvent('something else'));
  assert.deepEqual(changes, ['light', 'dark', 'light']);

  const second = Appearance.addChangeListener(() => {});
  assert.equal(listeners(), 1);
  subscription.remove();
  assert.equal(listeners(), 1);
  second.remove();
  assert.equal(listeners(), 0);
});

test('useColorScheme renders with the current value and again when the theme changes', async () => {
  host.reset();
  AppRegistry.registerComponent('Themed', () => () => h(Text, { testID: 't' }, useColorScheme()));
  send({ type: 'runApplication', rootTag: 5, moduleName: 'Themed', initialProps: {}, width: 100, height: 100 });
  const spans = () => host.batches.flatMap((b) => b.ops).filter((op) => op[0] === 'create' || op[0] === 'update')
    .map((op) => op.at(-1).spans?.[0]?.text).filter(Boolean);
  await settle();
  assert.equal(listeners(), 1);
  send(themeEvent('dark'));
  await settle();
  assert.deepEqual(spans(), ['light', 'dark']);
  send({ type: 'stopApplication', rootTag: 5 });
  assert.equal(listeners(), 0);
});

