// The global settings window's model: the nine settings, the change event each one comes
// back with, and the log of requests and their outcomes that the window shows live.

import { FONT_SIZES, HEADER_SIZES, RECENT_SESSIONS_WINDOWS, DOUBLE_CLICK_ACTIONS } from './preferences.js';

const options = (values, label = String) => values.map((v) => ({ label: label(v), value: String(v) }));

export const SETTING_FIELDS = [
  { key: 'baseFontSize', label: 'Transcript font size', kind: 'select', event: 'markdownBaseFontSizeChanged', bodyKey: 'baseFontSize',
    options: options(FONT_SIZES, (v) => (v === 15 ? '15 (Default)' : String(v))), parse: Number },
  { key: 'headerSize', label: 'Markdown headers', kind: 'select', event: 'markdownHeaderSizeChanged', bodyKey: 'headerSize',
    options: [{ label: 'Normal', value: 'normal' }, { label: 'Small', value: 'small' }] },
  { key: 'recentSessionsWindow', label: 'Recent sessions', kind: 'combo', event: 'recentSessionsWindowChanged', bodyKey: 'recentSessionsWindow',
    options: [{ label: 'Last 24 hours (24h)', value: '24h' }, { label: 'Last 3 days (3d)', value: '3d' }, { label: 'Last week (1w)', value: '1w' }] },
  { key: 'sessionDoubleClickAction', label: 'Double click on a session', kind: 'select', event: 'sessionDoubleClickActionChanged', bodyKey: 'sessionDoubleClickAction',
    options: [{ label: 'Preview it', value: 'preview' }, { label: 'Open it in a tab', value: 'open' }] },
  { key: 'sessionsFollowActiveTabEnabled', label: 'Follow active tab in sessions list', kind: 'checkbox', event: 'sessionsFollowActiveTabChanged', bodyKey: 'enabled' },
  { key: 'switchConnectionWithActiveTabEnabled', label: 'Switch connection with active tab', kind: 'checkbox', event: 'switchConnectionWithActiveTabChanged', bodyKey: 'enabled' },
  { key: 'timeTrackingEnabled', label: 'Track time spent in sessions', kind: 'checkbox', event: 'timeTrackingEnabledChanged', bodyKey: 'enabled' },
  { key: 'timeTrackingPluginId', label: 'Time tracking plug-in', kind: 'combo', event: 'timeTrackingPluginIdChanged', bodyKey: 'pluginId',
    options: [{ label: 'duration_tracking_app', value: 'duration_tracking_app' }] },
  { key: 'timeTrackingInactivitySeconds', label: 'Idle after (seconds)', kind: 'combo', event: 'timeTrackingInactivitySecondsChanged', bodyKey: 'seconds',
    options: options([15, 30, 60, 120]), parse: (t) => (t.trim() !== '' && Number.isFinite(Number(t)) ? Number(t) : t) },
];

// Both lists are checked against each other by the tests: every value the domain allows is offered.
export const OFFERED = { baseFontSize: FONT_SIZES, headerSize: HEADER_SIZES, recentSessionsWindow: RECENT_SESSIONS_WINDOWS, sessionDoubleClickAction: DOUBLE_CLICK_ACTIONS };

export const fieldForEvent = (name) => SETTING_FIELDS.find((f) => f.event === name) ?? null;
export const fieldForKey = (key) => SETTING_FIELDS.find((f) => f.key === key) ?? null;

// The value to send for what the person chose or typed.
export function requestValue(key, input) {
  const field = fieldForKey(key);
  return field?.parse && typeof input === 'string' ? field.parse(input) : input;
}

const same = (a, b) => a === b || (typeof a !== 'object' && String(a) === String(b));

// How long a request may go unanswered before the window calls it refused: the answer comes
// before the request returns on the host's side, so this only covers the trip back.
export const OUTCOME_TIMEOUT_MS = 1500;

export function logRequest(log, { id, key, value }) {
  return [{ id, key, requested: value, outcome: 'pending' }, ...log].slice(0, 30);
}

// A change event answers a pending request of its setting: the oldest one asking for that
// value, else the oldest one (the host answers requests in order, and a refused one not at
// all). A change nobody here asked for (the menus) is logged as announced.
export function logEvent(log, { id, name, body }) {
  const field = fieldForEvent(name);
  if (!field) return log;
  const value = body?.[field.bodyKey];
  const pending = log.map((e, i) => [e, i]).filter(([e]) => e.key === field.key && e.outcome === 'pending').reverse();
  const at = (pending.find(([e]) => same(e.requested, value)) ?? pending[0] ?? [null, -1])[1];
  if (at < 0) return [{ id, key: field.key, requested: undefined, value, outcome: 'announced' }, ...log].slice(0, 30);
  const outcome = same(value, log[at].requested) ? 'applied' : 'replaced';
  return log.map((e, i) => (i === at ? { ...e, value, outcome } : e));
}

export function logTimeout(log, id) {
  return log.map((e) => (e.id === id && e.outcome === 'pending' ? { ...e, outcome: 'rejected' } : e));
}

const shown = (v) => (v === undefined ? '' : typeof v === 'string' ? `“${v}”` : String(v));

export function describeOutcome(entry) {
  const label = fieldForKey(entry.key)?.label ?? entry.key;
  switch (entry.outcome) {
    case 'pending': return `${label}: asked for ${shown(entry.requested)}…`;
    case 'applied': return `${label}: ${shown(entry.value)} stored`;
    case 'replaced': return `${label}: asked for ${shown(entry.requested)}, ${shown(entry.value)} is in effect`;
    case 'rejected': return `${label}: ${shown(entry.requested)} refused, nothing changed`;
    default: return `${label}: changed to ${shown(entry.value)} elsewhere`;
  }
}

// The settings as the window shows them after an event.
export function applySettingEvent(settings, name, body) {
  const field = fieldForEvent(name);
  if (!field || !settings || !body || !(field.bodyKey in body)) return settings;
  return { ...settings, [field.key]: body[field.bodyKey] };
}
