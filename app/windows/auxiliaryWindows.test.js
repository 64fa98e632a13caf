import test from 'node:test';
import assert from 'node:assert/strict';
import { startApplication } from '../testing/appDriver.js';

const lastArgs = (app, method) => app.calls(method).at(-1)?.args;

test('the agent picker submits the chosen agent and folder, or cancels', async () => {
  const app = await startApplication();
  const root = await app.run('AgentPickerWindow', { agents: [{ label: 'Planner', value: 'planner' }], folders: [{ label: '/srv', value: '/srv' }] });
  assert.equal(app.find(root, 'agent-picker-agent').props.options.length, 1);
  await app.press(root, 'agent-picker-start');
  assert.equal(app.calls('submitAgentPicker').length, 0, 'nothing to submit before an agent is chosen');
  await app.viewEvent(root, 'agent-picker-agent', 'onChange', { value: 'planner' });
  await app.viewEvent(root, 'agent-picker-folder', 'onInputChange', { value: '/srv/app' });
  await app.press(root, 'agent-picker-start');
  assert.deepEqual(lastArgs(app, 'submitAgentPicker'), [{ agentId: 'planner', folder: '/srv/app', title: '' }]);
  await app.press(root, 'agent-picker-cancel');
  assert.equal(app.calls('cancelAgentPicker').length, 1);
  const bare = await app.run('AgentPickerWindow', {});
  assert.equal(app.find(bare, 'agent-picker-agent').props.options.length, 3, 'without properties it offers every agent');
});

test('the connection editor saves what was edited, and its save reaches the main window', async () => {
  const app = await startApplication();
  const main = await app.run('VelmoraControlDesktopRN');
  await app.press(main, 'sidebar-edit-connection');
  const [params] = lastArgs(app, 'openConnectionEditor');
  const editor = await app.run('ConnectionEditorWindow', params);
  assert.equal(app.find(editor, 'connection-name').props.inputValue, 'Local stand-in');
  await app.viewEvent(editor, 'connection-name', 'onInputChange', { value: 'Lab' });
  await app.viewEvent(editor, 'connection-tls', 'onChange', { value: true });
  await app.press(editor, 'connection-save');
  const [payload] = lastArgs(app, 'submitConnectionEditor');
  assert.equal(payload.connection.name, 'Lab');
  assert.equal(payload.connection.useTls, true);
  await app.moduleEvent('connectionEditorSaved', payload);
  assert.equal(app.text(main, 'sidebar-connection'), 'Lab');
  await app.press(editor, 'connection-cancel');
  assert.equal(app.calls('cancelConnectionEditor').length, 1);
  await app.moduleEvent('connectionEditorCancelled');
  assert.equal(app.text(main, 'status-text'), 'Connection left unchanged');
});

test('the settings window reads the settings, writes one, and shows each outcome live', async () => {
  const app = await startApplication();
  const root = await app.run('GlobalSettingsWindow');
  await app.answer('getDesktopGlobalSettings', { resolved: {
    baseFontSize: 15, headerSize: 'normal', recentSessionsWindow: '3d', sessionDoubleClickAction: 'preview',
    sessionsFollowActiveTabEnabled: true, switchConnectionWithActiveTabEnabled: false, timeTrackingEnabled: false,
    timeTrackingPluginId: 'duration_tracking_app', timeTrackingInactivitySeconds: 30 } });
  assert.equal(app.find(root, 'setting-baseFontSize').props.selectedValue, '15');
  assert.equal(app.find(root, 'setting-timeTrackingEnabled').props.value, false);

  await app.viewEvent(root, 'setting-baseFontSize', 'onChange', { value: '16' });
  assert.deepEqual(lastArgs(app, 'setDesktopGlobalSetting'), [{ key: 'baseFontSize', value: 16 }]);
  await app.moduleEvent('markdownBaseFontSizeChanged', { baseFontSize: 16 });
  assert.equal(app.text(root, 'settings-outcome-0'), 'Transcript font size: 16 stored');
  assert.equal(app.find(root, 'setting-baseFontSize').props.selectedValue, '16');

  await app.viewEvent(root, 'setting-recentSessionsWindow', 'onInputChange', { value: '2w' });
  await app.viewEvent(root, 'setting-recentSessionsWindow', 'onSubmitValue', { value: '2w' });
  await app.moduleEvent('recentSessionsWindowChanged', { recentSessionsWindow: '3d' });
  assert.equal(app.text(root, 'settings-outcome-0'), 'Recent sessions: asked for “2w”, “3d” is in effect');
  assert.equal(app.find(root, 'setting-recentSessionsWindow').props.inputValue, '3d');

  await app.viewEvent(root, 'setting-headerSize', 'onChange', { value: 'large' });
  assert.equal(app.text(root, 'settings-outcome-0'), 'Markdown headers: asked for “large”…');
  await app.settle({ timers: true });
  assert.equal(app.text(root, 'settings-outcome-0'), 'Markdown headers: “large” refused, nothing changed');

  await app.viewEvent(root, 'setting-timeTrackingEnabled', 'onChange', { value: true });
  await app.moduleEvent('timeTrackingEnabledChanged', { enabled: true });
  assert.equal(app.find(root, 'setting-timeTrackingEnabled').props.value, true);
  assert.deepEqual(app.host.errors, []);
});

test('the action dialog closes the way it was opened and acts on the active session', async () => {
  const app = await startApplication();
  const main = await app.run('VelmoraControlDesktopRN');
  await app.press(main, 'session-action-dialog');
  assert.equal(typeof lastArgs(app, 'openApplicationActionDialogPopover')[0].anchorTag, 'number');
  const popover = await app.run('ApplicationActionDialogWindow', { presentation: 'popover' });
  await app.press(popover, 'action-clear-transcript');
  assert.equal(app.calls('closeApplicationActionDialogPopover').length, 1);
  assert.equal(app.find(main, 'message-m1'), null);
  const window = await app.run('ApplicationActionDialogWindow', { presentation: 'window' });
  await app.press(window, 'action-dialog-close');
  assert.equal(app.calls('closeApplicationActionDialogWindow').length, 1);
  await app.moduleEvent('applicationActionDialogCancelled');
  assert.equal(app.text(main, 'status-text'), 'Action dialog dismissed');
});

test('session settings rename the active session; notification testing posts to the main window', async () => {
  const app = await startApplication();
  const main = await app.run('VelmoraControlDesktopRN');
  await app.press(main, 'session-settings');
  assert.deepEqual(lastArgs(app, 'openSessionSettingsWindow'), [{ title: 'Settings of Welcome' }]);
  const settings = await app.run('SessionSettingsWindow');
  await app.viewEvent(settings, 'session-settings-title', 'onInputChange', { value: 'Renamed' });
  await app.press(settings, 'session-settings-save');
  assert.equal(app.text(main, 'session-title'), 'Renamed');
  assert.equal(app.calls('closeSessionSettingsWindow').length, 1);

  const tester = await app.run('NotificationTestingWindow');
  await app.viewEvent(tester, 'notification-kind', 'onChange', { value: 'warning' });
  await app.press(tester, 'notification-post');
  assert.ok(app.find(main, 'notification-rail'));
  assert.ok(app.texts(main).includes('Test notification'));
  assert.equal(app.text(tester, 'notification-count'), '1 shown in the main window.');
  await app.press(tester, 'notification-clear');
  assert.equal(app.find(main, 'notification-rail'), null);
});

test('the popovers: actions close themselves before acting; the limit applies to the composer', async () => {
  const app = await startApplication();
  const main = await app.run('VelmoraControlDesktopRN');
  const actions = await app.run('ActionsPopoverView');
  await app.press(actions, 'actions-settings');
  assert.equal(app.calls('closeActionsPopover').length, 1);
  assert.deepEqual(lastArgs(app, 'openReactWindow'), [{ windowKey: 'globalSettings', moduleName: 'GlobalSettingsWindow', title: 'Settings', width: 560, height: 680 }]);
  const limit = await app.run('MessageLimitPopoverView');
  await app.viewEvent(limit, 'message-limit-select', 'onChange', { value: '10' });
  assert.equal(app.text(main, 'composer-limit') ?? app.texts(main).find((t) => /\/10$/.test(t)), '0/10');
  await app.press(limit, 'message-limit-done');
  assert.equal(app.calls('closeMessageLimitPopover').length, 1);
});

test('a harness view lists the commands it receives and records them', async () => {
  const app = await startApplication();
  const root = await app.run('ProgressiveScrollHarness', { scrollHarnessRunId: 'run-7', enableScrollTestHarness: true });
  await app.answer('readProgressiveScrollHarnessCommand', { resolved: { command: 'top', postedAtMs: 10, runId: 'run-6' } });
  await app.moduleEvent('progressiveScrollHarnessCommand', { command: 'bottom', postedAtMs: 20 });
  assert.equal(app.text(root, 'harness-count'), '2 commands');
  assert.equal(app.text(root, 'harness-command-0'), 'top  (file, posted at 10, an earlier run)');
  assert.equal(app.text(root, 'harness-command-1'), 'bottom  (event, posted at 20)');
  assert.match(app.text(root, 'harness-props'), /scrollHarnessRunId: "run-7"/);
  assert.deepEqual(lastArgs(app, 'recordProgressiveScrollHarnessState'), [{ harness: 'ProgressiveScrollHarness', lastCommand: 'bottom', commandCount: 2 }]);
  const plain = await app.run('DesktopActionDisplayHarness');
  assert.equal(app.text(plain, 'harness-count'), '0 commands');
});
