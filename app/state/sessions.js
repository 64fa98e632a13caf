// Sessions, their tabs and transcripts, the connections, the in-app notifications and the
// message limit: the state every window of the application shares.

export const MESSAGE_LIMITS = [10, 25, 50, 100];

const DEFAULT_CONNECTION = { id: 'local', name: 'Local stand-in', url: 'local://stand-in', useTls: false, isDefault: true };

export function initialState(now) {
  const welcome = {
    id: 's1',
    title: 'Welcome',
    agentId: 'planner',
    folder: '~/Projects',
    connectionId: 'local',
    createdAt: now,
    lastActiveAt: now,
    waiting: false,
    messages: [{
      id: 'm1',
      role: 'agent',
      at: now,
      text: '## Welcome\nThis desktop answers with a local stand-in agent: no agent is connected. Start a session with New Session, or write below: Return sends, Shift-Return breaks the line.',
    }],
  };
  return {
    sessions: [welcome],
    tabs: [{ sessionId: 's1', preview: false }],
    activeSessionId: 's1',
    selectedSessionId: 's1',
    connections: [DEFAULT_CONNECTION],
    currentConnectionId: 'local',
    notifications: [],
    messageLimit: 25,
    status: '',
    nextId: 2,
  };
}

export const findSession = (state, id) => state.sessions.find((s) => s.id === id) ?? null;

export function userMessageCount(session) {
  return session ? session.messages.filter((m) => m.role === 'user').length : 0;
}

export function canSend(state, sessionId) {
  const session = findSession(state, sessionId);
  return !!session && !session.waiting && userMessageCount(session) < state.messageLimit;
}

const updateSession = (state, id, change) => ({
  ...state,
  sessions: state.sessions.map((s) => (s.id === id ? { ...s, ...change(s) } : s)),
});

// A session shown in a tab: its tab is activated, or it takes the preview tab's place, or
// (with `pin`) it gets a tab of its own.
function showInTab(state, id, pin) {
  const existing = state.tabs.find((t) => t.sessionId === id);
  let tabs;
  if (existing) tabs = state.tabs.map((t) => (t.sessionId === id && pin ? { ...t, preview: false } : t));
  else if (pin) tabs = [...state.tabs, { sessionId: id, preview: false }];
  else {
    const at = state.tabs.findIndex((t) => t.preview);
    tabs = at < 0 ? [...state.tabs, { sessionId: id, preview: true }]
      : state.tabs.map((t, i) => (i === at ? { sessionId: id, preview: true } : t));
  }
  return { ...state, tabs, activeSessionId: id };
}

function activate(state, id, { sessionsFollowActiveTab = true, switchConnectionWithActiveTab = false } = {}) {
  const session = findSession(state, id);
  if (!session) return state;
  let next = { ...state, activeSessionId: id };
  if (sessionsFollowActiveTab) next.selectedSessionId = id;
  if (switchConnectionWithActiveTab && state.connections.some((c) => c.id === session.connectionId)) {
    next.currentConnectionId = session.connectionId;
  }
  return next;
}

const REDUCERS = {
  addSession(state, { agentId, folder, title, now }) {
    const id = `s${state.nextId}`;
    const session = {
      id,
      title: typeof title === 'string' && title.trim() ? title.trim() : `New session ${state.nextId}`,
      agentId,
      folder: typeof folder === 'string' && folder.trim() ? folder.trim() : '~',
      connectionId: state.currentConnectionId,
      createdAt: now,
      lastActiveAt: now,
      waiting: false,
      messages: [],
    };
    const next = { ...state, sessions: [session, ...state.sessions], nextId: state.nextId + 1, selectedSessionId: id };
    return showInTab(next, id, true);
  },
  selectSession(state, { id, pin }) {
    if (!findSession(state, id)) return state;
    return { ...showInTab(state, id, !!pin), selectedSessionId: id };
  },
  activateTab(state, { id, ...preferences }) {
    if (!state.tabs.some((t) => t.sessionId === id)) return state;
    return activate(state, id, preferences);
  },
  closeTab(state, { id, ...preferences }) {
    const at = state.tabs.findIndex((t) => t.sessionId === id);
    if (at < 0) return state;
    const tabs = state.tabs.filter((t) => t.sessionId !== id);
    const next = { ...state, tabs };
    if (state.activeSessionId !== id) return next;
    const neighbour = tabs[Math.min(at, tabs.length - 1)];
    return neighbour ? activate(next, neighbour.sessionId, preferences) : { ...next, activeSessionId: null };
  },
  renameSession(state, { id, title }) {
    if (typeof title !== 'string' || !title.trim()) return state;
    return updateSession(state, id, () => ({ title: title.trim() }));
  },
  sendMessage(state, { sessionId, text, attachment, now }) {
    const body = typeof text === 'string' ? text.replace(/\s+$/, '') : '';
    if ((!body.trim() && !attachment) || !canSend(state, sessionId)) return state;
    const message = { id: `m${state.nextId}`, role: 'user', text: body, at: now, ...(attachment ? { attachment } : {}) };
    return {
      ...updateSession(state, sessionId, (s) => ({ messages: [...s.messages, message], waiting: true, lastActiveAt: now })),
      nextId: state.nextId + 1,
    };
  },
  receiveReply(state, { sessionId, text, now }) {
    if (!findSession(state, sessionId)) return state;
    const message = { id: `m${state.nextId}`, role: 'agent', text, at: now };
    return {
      ...updateSession(state, sessionId, (s) => ({ messages: [...s.messages, message], waiting: false, lastActiveAt: now })),
      nextId: state.nextId + 1,
    };
  },
  clearTranscript(state, { sessionId }) {
    if (!findSession(state, sessionId)) return state;
    return updateSession(state, sessionId, () => ({ messages: [], waiting: false }));
  },
  clearSessions(state) {
    return { ...state, sessions: [], tabs: [], activeSessionId: null, selectedSessionId: null, status: 'Stored session caches cleared' };
  },
  saveConnection(state, { connection }) {
    if (!connection || typeof connection.name !== 'string' || !connection.name.trim()) return state;
    const id = typeof connection.id === 'string' && connection.id ? connection.id : `c${state.nextId}`;
    const saved = {
      id,
      name: connection.name.trim(),
      url: typeof connection.url === 'string' ? connection.url.trim() : '',
      useTls: connection.useTls === true,
      isDefault: connection.isDefault === true,
    };
    const exists = state.connections.some((c) => c.id === id);
    const connections = (exists ? state.connections.map((c) => (c.id === id ? saved : c)) : [...state.connections, saved])
      .map((c) => (saved.isDefault && c.id !== id ? { ...c, isDefault: false } : c));
    return {
      ...state,
      connections,
      currentConnectionId: saved.isDefault ? id : state.currentConnectionId,
      nextId: exists ? state.nextId : state.nextId + 1,
      status: `Connection “${saved.name}” saved`,
    };
  },
  setStatus(state, { text }) {
    return { ...state, status: typeof text === 'string' ? text : '' };
  },
  postNotification(state, { kind, title, body, now }) {
    const notification = { id: `n${state.nextId}`, kind, title, body, at: now };
    return { ...state, notifications: [notification, ...state.notifications].slice(0, 20), nextId: state.nextId + 1 };
  },
  dismissNotification(state, { id }) {
    return { ...state, notifications: state.notifications.filter((n) => n.id !== id) };
  },
  setMessageLimit(state, { limit }) {
    const n = Number(limit);
    return MESSAGE_LIMITS.includes(n) ? { ...state, messageLimit: n } : state;
  },
};

export function reduce(state, action) {
  const reducer = action && REDUCERS[action.type];
  return reducer ? reducer(state, action) : state;
}
