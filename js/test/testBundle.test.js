// The end-to-end tests' bundle (tests/js-bundle) mounts cleanly against the fake host: every
// testID its header lists is there and inside its window, and its buttons do what they say.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bundle } from '../scripts/bundle.mjs';
import { byTestID, frameInRoot, runBundle, textOf } from './bundleHost.js';

const source = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../tests/js-bundle/index.js');
let bundlePath;

before(async () => {
  bundlePath = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-test-bundle-')), 'main.jsbundle');
  await bundle(source, bundlePath);
});

async function launch(moduleName, { width = 1280, height = 720, initialProps = {} } = {}) {
  const engine = runBundle(bundlePath);
  engine.send({ type: 'runApplication', rootTag: 1, moduleName, initialProps, width, height });
  await engine.settle(() => engine.host.batches.length > 0);
  await engine.settle();
  return engine;
}

const press = (engine, testID) =>
  engine.send({ type: 'viewEvent', tag: byTestID(engine.views(1), testID).tag, name: 'onPress', body: { x: 1, y: 1 } });

const MAIN_IDS = [
  'rootTag', 'initialProps', 'view', 'text', 'colorScheme', 'timer.timeout', 'timer.interval', 'timer.immediate',
  'pressable', 'pressable.state', 'pressable.count', 'scroll', 'scroll.row0', 'scroll.offset', 'scroll.toEnd', 'scroll.toTop',
  'error.handler', 'error.render', 'error.timer', 'error.rejection', 'checkbox', 'checkbox.value', 'combo', 'select', 'drag',
  'textInput', 'textInput.setText', 'textInput.focus', 'textInput.height', 'events.count', 'events.last',
];

test('the main window mounts every view type, inside the window, with its timers run', async () => {
  const engine = await launch('VelmoraControlDesktopRN', { initialProps: { tabStripStyle: 'compact' } });
  const views = engine.views(1);
  assert.deepEqual(engine.host.errors, []);
  for (const testID of MAIN_IDS) {
    const [x, y, width, height] = frameInRoot(views, byTestID(views, testID));
    assert.ok(width > 0 && height > 0 && x >= 0 && y >= 0 && x + width <= 1280 && y + height <= 720, `${testID} at ${[x, y, width, height]}`);
  }
  const types = new Set([...views.values()].map((v) => v.type));
  for (const type of ['View', 'Text', 'ScrollView', 'MacCheckbox', 'MacComboBox', 'MacSelect', 'MacDragView', 'VLMMacTextView']) {
    assert.ok(types.has(type), type);
  }
  assert.equal(textOf(byTestID(views, 'initialProps')), ' {"tabStripStyle":"compact"}');
  assert.equal(textOf(byTestID(views, 'text')), 'Plain bold and red text');
  assert.deepEqual(['timer.timeout', 'timer.interval', 'timer.immediate'].map((id) => textOf(byTestID(views, id))), ['fired', ' 3', ' ran']);
  // Every DesktopWindowManager event is listened to, and the appearance watches the theme.
  assert.equal(engine.host.listenerCounts.get('DesktopWindowManager'), 20);
});

test('a button per module method calls it and shows its outcome', async () => {
  const engine = await launch('VelmoraControlDesktopRN');
  const { host } = engine;
  const methods = [...engine.views(1).values()].map((v) => v.props.testID).filter((id) => id?.startsWith('call.'));
  assert.equal(methods.length, 26 + 1 + 1);
  host.moduleCalls.length = 0;
  for (const id of methods) press(engine, id);
  await engine.settle();
  assert.deepEqual(host.moduleCalls.map((c) => `call.${c.module}.${c.method}`), methods);

  const callOf = (method) => host.moduleCalls.find((c) => c.method === method);
  const viewTag = byTestID(engine.views(1), 'view').tag;
  assert.deepEqual(callOf('toggleActionsPopover').args, [{ anchorTag: viewTag }]);
  assert.deepEqual(callOf('getMetrics').args, [byTestID(engine.views(1), 'scroll').tag]);
  engine.send(
    { type: 'promise', callId: callOf('getSystemTheme').callId, resolved: { appearance: 'light' } },
    { type: 'promise', callId: callOf('getMetrics').callId, rejected: { code: 'not_scroll_view', message: 'No NSScrollView found under reactTag' } },
  );
  await engine.settle();
  const result = (id) => textOf(byTestID(engine.views(1), `result.${id}`));
  assert.equal(result('DesktopWindowManager.getSystemTheme'), 'resolved {"appearance":"light"}');
  assert.equal(result('MacScrollViewMetrics.getMetrics'), 'rejected not_scroll_view: No NSScrollView found under reactTag');
  assert.equal(result('MacAttachmentPicker.pick'), 'pending');
  assert.equal(result('DesktopWindowManager.openAgentPicker'), 'called');
  assert.equal(engine.context.testBundle.results['DesktopWindowManager.getSystemTheme'], 'resolved {"appearance":"light"}');

  engine.send({ type: 'moduleEvent', module: 'DesktopWindowManager', name: 'agentPickerSelected', body: { agent: 'stand-in' } });
  await engine.settle();
  assert.equal(textOf(byTestID(engine.views(1), 'events.last')), ' agentPickerSelected {"agent":"stand-in"}');
});

test('the controls show their events, and the text input\'s buttons send its commands', async () => {
  const engine = await launch('VelmoraControlDesktopRN');
  const tagOf = (id) => byTestID(engine.views(1), id).tag;
  engine.send(
    { type: 'viewEvent', tag: tagOf('checkbox'), name: 'onChange', body: { value: true } },
    { type: 'viewEvent', tag: tagOf('combo'), name: 'onInputChange', body: { value: 'ab' } },
    { type: 'viewEvent', tag: tagOf('select'), name: 'onChange', body: { value: 'g' } },
    { type: 'viewEvent', tag: tagOf('drag'), name: 'onKeyIncrement', body: {} },
    { type: 'viewEvent', tag: tagOf('textInput'), name: 'change', body: { text: 'hello' } },
  );
  await engine.settle();
  const views = engine.views(1);
  assert.equal(views.get(tagOf('checkbox')).props.value, true);
  assert.equal(views.get(tagOf('combo')).props.inputValue, 'ab');
  assert.equal(views.get(tagOf('select')).props.selectedValue, 'g');
  assert.deepEqual(['checkbox.value', 'combo.input', 'select.value', 'drag.last', 'textInput.change'].map((id) => textOf(byTestID(views, id))),
    ['true', 'ab', 'g', 'onKeyIncrement {}', 'hello']);
  engine.host.batches.length = 0;
  press(engine, 'textInput.setText');
  press(engine, 'textInput.focus');
  await engine.settle();
  assert.deepEqual(engine.host.batches.flatMap((b) => b.ops).filter((op) => op[0] === 'command'),
    [['command', tagOf('textInput'), 'setText', ['set by command']], ['command', tagOf('textInput'), 'focus', []]]);
});

test('the error buttons report a fatal error for the window, or for every window', async () => {
  const engine = await launch('VelmoraControlDesktopRN');
  press(engine, 'error.handler');
  press(engine, 'error.timer');
  await engine.settle();
  press(engine, 'error.render');
  await engine.settle();
  assert.deepEqual(engine.host.errors.map((e) => [e.message, e.rootTag, e.fatal]), [
    ['handler failed on purpose', 1, true],
    ['timer failed on purpose', -1, true],
    ['render failed on purpose', 1, true],
  ]);
});

const AUXILIARY = {
  ConnectionEditorWindow: ['submit', 'cancel'],
  AgentPickerWindow: ['submit', 'cancel'],
  ApplicationActionDialogWindow: ['close'],
  SessionSettingsWindow: ['close'],
  GlobalSettingsWindow: ['close'],
  NotificationTestingWindow: ['close'],
  ActionsPopoverView: ['close'],
  MessageLimitPopoverView: ['close'],
};

test('every auxiliary window and popover component shows its initial properties and ends itself', async () => {
  for (const [name, actions] of Object.entries(AUXILIARY)) {
    const engine = await launch(name, { width: 320, height: 260, initialProps: { presentation: 'popover' } });
    const views = engine.views(1);
    assert.deepEqual(engine.host.errors, [], name);
    assert.equal(textOf(byTestID(views, `${name}.props`)), '{"presentation":"popover"}');
    assert.equal(textOf(byTestID(views, `${name}.rootTag`)), '1');
    engine.host.moduleCalls.length = 0;
    for (const action of actions) press(engine, `${name}.${action}`);
    assert.equal(engine.host.moduleCalls.filter((c) => c.module === 'DesktopWindowManager').length, actions.length, name);
  }
});
