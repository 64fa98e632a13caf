import test from 'node:test';
import assert from 'node:assert/strict';
import { initialState, reduce, findSession, canSend } from './sessions.js';
import { createStore } from './store.js';

const NOW = 1_700_000_000_000;
const run = (actions, state = initialState(NOW)) => actions.reduce(reduce, state);

test('a new session opens in its own tab, is selected, and uses the current connection', () => {
  const s = run([{ type: 'addSession', agentId: 'reviewer', folder: ' ~/Projects ', now: NOW }]);
  const session = findSession(s, s.activeSessionId);
  assert.equal(session.agentId, 'reviewer');
  assert.equal(session.folder, '~/Projects');
  assert.equal(session.connectionId, 'local');
  assert.equal(s.selectedSessionId, session.id);
  assert.deepEqual(s.tabs.map((t) => t.sessionId), ['s1', session.id]);
  assert.equal(s.sessions[0].id, session.id, 'newest first in the sidebar');
});

test('a message waits for the answer; the answer ends the wait; sending while waiting is refused', () => {
  let s = run([{ type: 'sendMessage', sessionId: 's1', text: 'Hello\nthere  ', now: NOW }]);
  const session = findSession(s, 's1');
  assert.equal(session.messages.at(-1).text, 'Hello\nthere');
  assert.equal(session.waiting, true);
  assert.equal(canSend(s, 's1'), false);
  assert.equal(run([{ type: 'sendMessage', sessionId: 's1', text: 'again', now: NOW }], s), s);
  s = run([{ type: 'receiveReply', sessionId: 's1', text: 'hi', now: NOW + 1 }], s);
  assert.equal(findSession(s, 's1').waiting, false);
  assert.equal(findSession(s, 's1').messages.at(-1).role, 'agent');
  for (const text of ['', '   \n ']) assert.equal(run([{ type: 'sendMessage', sessionId: 's1', text, now: NOW }], s), s);
  const withFile = run([{ type: 'sendMessage', sessionId: 's1', text: '', attachment: { filename: 'a.png' }, now: NOW }], s);
  assert.equal(findSession(withFile, 's1').messages.at(-1).attachment.filename, 'a.png');
});

test('the message limit refuses messages past it', () => {
  let s = run([{ type: 'setMessageLimit', limit: 10 }, { type: 'setMessageLimit', limit: 7 }]);
  assert.equal(s.messageLimit, 10);
  for (let i = 0; i < 10; i++) {
    s = run([{ type: 'sendMessage', sessionId: 's1', text: `m${i}`, now: NOW }, { type: 'receiveReply', sessionId: 's1', text: 'ok', now: NOW }], s);
  }
  assert.equal(canSend(s, 's1'), false);
});

test('clearing the stored session caches leaves no session, tab or pending answer target', () => {
  const s = run([{ type: 'addSession', agentId: 'writer', now: NOW }, { type: 'clearSessions' }]);
  assert.deepEqual([s.sessions, s.tabs, s.activeSessionId, s.selectedSessionId], [[], [], null, null]);
  assert.equal(run([{ type: 'receiveReply', sessionId: 's1', text: 'late', now: NOW }], s), s, 'a late answer is dropped');
});

test('preview and open: a single click replaces the preview tab, a pinned tab stays', () => {
  let s = run([
    { type: 'addSession', agentId: 'writer', now: NOW },
    { type: 'addSession', agentId: 'writer', now: NOW },
    { type: 'closeTab', id: 's2' }, { type: 'closeTab', id: 's3' },
  ]);
  s = run([{ type: 'selectSession', id: 's2' }], s);
  assert.deepEqual(s.tabs, [{ sessionId: 's1', preview: false }, { sessionId: 's2', preview: true }]);
  s = run([{ type: 'selectSession', id: 's3' }], s);
  assert.deepEqual(s.tabs, [{ sessionId: 's1', preview: false }, { sessionId: 's3', preview: true }]);
  s = run([{ type: 'selectSession', id: 's3', pin: true }, { type: 'selectSession', id: 's2' }], s);
  assert.deepEqual(s.tabs.map((t) => [t.sessionId, t.preview]), [['s1', false], ['s3', false], ['s2', true]]);
  assert.equal(s.activeSessionId, 's2');
});

test('activating a tab: the sidebar follows it and the connection switches only when asked', () => {
  let s = run([
    { type: 'saveConnection', connection: { name: 'Lab', url: 'lab://x', isDefault: true } },
    { type: 'addSession', agentId: 'writer', now: NOW },
    { type: 'selectSession', id: 's1' },
  ]);
  const lab = s.connections.find((c) => c.name === 'Lab').id;
  assert.equal(s.currentConnectionId, lab);
  assert.equal(s.connections.filter((c) => c.isDefault).length, 1);
  const newer = s.sessions[0].id;
  s = run([{ type: 'activateTab', id: 's1', sessionsFollowActiveTab: false, switchConnectionWithActiveTab: true }], s);
  assert.equal(s.currentConnectionId, 'local');
  s = run([{ type: 'activateTab', id: newer, sessionsFollowActiveTab: false, switchConnectionWithActiveTab: false }], s);
  assert.equal(s.selectedSessionId, 's1');
  assert.equal(s.currentConnectionId, 'local');
  s = run([{ type: 'activateTab', id: newer, sessionsFollowActiveTab: true, switchConnectionWithActiveTab: true }], s);
  assert.equal(s.selectedSessionId, newer);
  assert.equal(s.currentConnectionId, lab);
  s = run([{ type: 'closeTab', id: newer }], s);
  assert.equal(s.activeSessionId, 's1');
  s = run([{ type: 'closeTab', id: 's1' }], s);
  assert.equal(s.activeSessionId, null);
});

test('a saved connection is edited in place; one without a name is refused', () => {
  let s = run([{ type: 'saveConnection', connection: { id: 'local', name: 'Renamed', useTls: true } }]);
  assert.equal(s.connections.length, 1);
  assert.equal(s.connections[0].name, 'Renamed');
  assert.equal(s.connections[0].useTls, true);
  assert.equal(run([{ type: 'saveConnection', connection: { name: '  ' } }], s), s);
});

test('the store tells its listeners of real changes only', () => {
  const store = createStore(reduce, initialState(NOW));
  let calls = 0;
  const off = store.subscribe(() => calls++);
  store.dispatch({ type: 'renameSession', id: 's1', title: 'Hello' });
  store.dispatch({ type: 'renameSession', id: 's1', title: '' });
  store.dispatch({ type: 'nothing' });
  off();
  store.dispatch({ type: 'renameSession', id: 's1', title: 'Again' });
  assert.equal(calls, 1);
  assert.equal(findSession(store.getState(), 's1').title, 'Again');
});
