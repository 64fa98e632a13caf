import test from 'node:test';
import assert from 'node:assert/strict';
import { startApplication } from '../testing/appDriver.js';

const MAIN = 'VelmoraControlDesktopRN';
const fontSizesOf = (view) => view.props.spans.map((s) => s.fontSize);

test('a session from the agent picker, a message sent with Return, the stand-in\'s answer', async () => {
  const app = await startApplication();
  const root = await app.run(MAIN, { initialMarkdownBaseFontSize: 15 });
  await app.press(root, 'sidebar-new-session');
  const [open] = app.calls('openAgentPicker');
  assert.deepEqual(open.args[0].agents.map((a) => a.value), ['planner', 'reviewer', 'writer']);

  await app.moduleEvent('agentPickerSelected', { agentId: 'reviewer', folder: '/srv/work', title: 'Review' });
  assert.equal(app.text(root, 'session-title'), 'Review');
  assert.match(app.text(root, 'status-text'), /Reviewer started/);

  await app.viewEvent(root, 'composer-input', 'change', { text: 'Hello there' });
  await app.viewEvent(root, 'composer-input', 'submit', { text: 'Hello there' });
  assert.ok(app.texts(root).includes('Hello there'));
  assert.deepEqual(app.host.history.flatMap((b) => b.ops).filter((op) => op[0] === 'command').map((op) => [op[2], op[3]]),
    [['setText', ['']]], 'the composer is emptied after sending');
  assert.ok(app.find(root, 'transcript-waiting'));
  assert.equal(app.calls('getMetrics').length > 0, true, 'the transcript asks where it is scrolled');

  await app.settle({ timers: true });
  assert.equal(app.find(root, 'transcript-waiting'), null);
  assert.ok(app.texts(root).some((t) => /local stand-in for the Reviewer agent/.test(t)));
  assert.ok(app.texts(root).some((t) => t.includes('You wrote 2 words: “Hello there”')));
  assert.deepEqual(app.host.errors, []);
});

test('the transcript\'s text follows the font size and header size events', async () => {
  const app = await startApplication();
  const root = await app.run(MAIN, { initialMarkdownBaseFontSize: 14, initialMarkdownHeaderSize: 'normal' });
  const paragraph = () => app.find(root, 'message-m1-paragraph-1');
  const header = () => app.find(root, 'message-m1-h2-0');
  assert.deepEqual(fontSizesOf(paragraph()), [14]);
  const normalHeader = fontSizesOf(header())[0];
  const before = paragraph().frame[3];
  await app.moduleEvent('markdownBaseFontSizeChanged', { baseFontSize: 17 });
  assert.deepEqual(fontSizesOf(paragraph()), [17]);
  assert.ok(paragraph().frame[3] > before, 'the paragraph grows');
  assert.ok(fontSizesOf(header())[0] > normalHeader);
  const bigHeader = fontSizesOf(header())[0];
  await app.moduleEvent('markdownHeaderSizeChanged', { headerSize: 'small' });
  assert.ok(fontSizesOf(header())[0] < bigHeader);
  assert.deepEqual(fontSizesOf(paragraph()), [17]);
});

test('the tab strip takes its style from the launch and from the menu', async () => {
  const app = await startApplication();
  const root = await app.run(MAIN, { initialTabStripStyle: 'roundedPills' });
  assert.equal(app.find(root, 'tab-strip').props.accessibilityLabel, 'roundedPills');
  const pill = app.find(root, 'tab-s1').props.borderRadius;
  await app.moduleEvent('tabStripStyleChanged', { style: 'underlineTabs' });
  assert.equal(app.find(root, 'tab-strip').props.accessibilityLabel, 'underlineTabs');
  assert.notEqual(app.find(root, 'tab-s1').props.borderRadius, pill);
});

test('clearing the stored session caches empties the sidebar and the transcript', async () => {
  const app = await startApplication();
  const root = await app.run(MAIN);
  assert.ok(app.find(root, 'session-row-s1'));
  await app.moduleEvent('clearStoredSessionCachesRequested');
  assert.equal(app.find(root, 'session-row-s1'), null);
  assert.ok(app.find(root, 'sidebar-empty'));
  assert.ok(app.find(root, 'transcript-empty'));
  assert.equal(app.find(root, 'composer-input').props.editable, false);
});

test('the View toggles and the system theme reach the main window', async () => {
  const app = await startApplication();
  const root = await app.run(MAIN, { initialSessionsFollowActiveTabEnabled: true, initialSwitchConnectionWithActiveTabEnabled: false });
  assert.equal(app.text(root, 'status-follow-tab'), 'Sessions follow tab: on');
  await app.moduleEvent('sessionsFollowActiveTabChanged', { enabled: false });
  await app.moduleEvent('switchConnectionWithActiveTabChanged', { enabled: true });
  assert.equal(app.text(root, 'status-follow-tab'), 'Sessions follow tab: off');
  assert.equal(app.text(root, 'status-switch-connection'), 'Connection follows tab: on');

  const background = () => app.find(root, 'main-window').props.backgroundColor;
  const light = background();
  await app.answer('getSystemTheme', { resolved: { appearance: 'dark', windowBackground: '#1E1E1E', text: '#FFFFFF' } });
  assert.equal(background(), '#1E1E1EFF');
  await app.moduleEvent('systemThemeChanged', { appearance: 'light', windowBackground: '#FAFAFA' });
  assert.equal(background(), light);
});

test('the sidebar\'s drag handle and arrow keys change its width within bounds', async () => {
  const app = await startApplication();
  const root = await app.run(MAIN);
  const width = () => app.find(root, 'sidebar').frame[2];
  assert.equal(width(), 240);
  await app.viewEvent(root, 'sidebar-drag-handle', 'onDragStart', { translationX: 0 });
  await app.viewEvent(root, 'sidebar-drag-handle', 'onDragMove', { translationX: 60 });
  assert.equal(width(), 300);
  await app.viewEvent(root, 'sidebar-drag-handle', 'onDragEnd', { translationX: 2000 });
  assert.equal(width(), 420);
  await app.viewEvent(root, 'sidebar-drag-handle', 'onKeyDecrement');
  assert.equal(width(), 404);
});

test('the composer grows with its text, attaches a file, and tells a refused one', async () => {
  const app = await startApplication();
  const root = await app.run(MAIN);
  const box = () => app.find(root, 'composer-input').frame[3];
  const small = box();
  await app.viewEvent(root, 'composer-input', 'macContentSizeChange', { width: 0, height: 84, textLength: 40 });
  assert.ok(box() > small + 40);
  await app.viewEvent(root, 'composer-input', 'macContentSizeChange', { width: 0, height: 900, textLength: 900 });
  assert.ok(box() <= 160);

  await app.press(root, 'composer-attach');
  await app.answer('pick', { rejected: { code: 'file_too_large', message: 'File too large (15728641 bytes). Limit is 15728640 bytes.' } });
  assert.equal(app.text(root, 'composer-problem'), 'Not attached: File too large (15728641 bytes). Limit is 15728640 bytes.');
  await app.press(root, 'composer-attach');
  await app.answer('pick', { resolved: { filename: 'notes.txt', mime_type: 'application/octet-stream', data_base64: 'aGVsbG8=' } });
  assert.equal(app.text(root, 'attachment-description'), 'notes.txt · application/octet-stream · 5 B');
  assert.equal(app.find(root, 'composer-problem'), null);
  await app.press(root, 'composer-send');
  assert.ok(app.texts(root).some((t) => t.includes('notes.txt')));
  assert.equal(app.find(root, 'attachment-chip'), null);
});

test('the "…" and limit buttons open their popovers anchored to themselves', async () => {
  const app = await startApplication();
  const root = await app.run(MAIN);
  await app.press(root, 'composer-actions');
  const [toggle] = app.calls('toggleActionsPopover');
  const anchor = app.views(root).get(toggle.args[0].anchorTag);
  assert.ok(anchor.children.includes(app.find(root, 'composer-actions').tag));
  await app.press(root, 'composer-limit');
  const [limit] = app.calls('openMessageLimitPopover');
  assert.equal(limit.args[0].popoverId, 'message-limit-popover');
  assert.ok(app.views(root).get(limit.args[0].anchorTag));
});
