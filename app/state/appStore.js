// The one store of the application and its stand-in agent, shared by every root view.

import { createStore } from './store.js';
import { initialState, reduce } from './sessions.js';
import { createStandInAgent } from './standInAgent.js';

export const appStore = createStore(reduce, initialState(Date.now()));

export const standIn = createStandInAgent({
  schedule: (fn, ms) => setTimeout(fn, ms),
  unschedule: (handle) => clearTimeout(handle),
  deliver: (sessionId, text) => appStore.dispatch({ type: 'receiveReply', sessionId, text, now: Date.now() }),
});

export function sendMessage(sessionId, text, attachment) {
  const before = appStore.getState();
  appStore.dispatch({ type: 'sendMessage', sessionId, text, attachment, now: Date.now() });
  if (appStore.getState() === before) return false;
  const session = appStore.getState().sessions.find((s) => s.id === sessionId);
  standIn.ask(sessionId, session.agentId, text, attachment);
  return true;
}

export function clearSessions() {
  standIn.cancel();
  appStore.dispatch({ type: 'clearSessions' });
}
