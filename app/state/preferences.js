// The desktop preferences as the main window holds them: taken from its initial properties,
// then kept current by the window manager's change events.

export const TAB_STRIP_STYLES = ['toolbarTabs', 'codeTabs', 'underlineTabs', 'roundedPills'];
export const FONT_SIZES = [14, 15, 16, 17];
export const HEADER_SIZES = ['normal', 'small'];
export const RECENT_SESSIONS_WINDOWS = ['24h', '3d', '1w'];
export const DOUBLE_CLICK_ACTIONS = ['preview', 'open'];

export const DEFAULT_PREFERENCES = Object.freeze({
  tabStripStyle: 'toolbarTabs',
  sessionsFollowActiveTab: true,
  switchConnectionWithActiveTab: false,
  baseFontSize: 15,
  headerSize: 'normal',
  recentSessionsWindow: '3d',
  sessionDoubleClickAction: 'preview',
});

const oneOf = (value, allowed, fallback) => (allowed.includes(value) ? value : fallback);
const flag = (value, fallback) => (typeof value === 'boolean' ? value : fallback);

export function preferencesFromInitialProps(props) {
  const p = props && typeof props === 'object' ? props : {};
  const d = DEFAULT_PREFERENCES;
  return {
    tabStripStyle: oneOf(p.initialTabStripStyle, TAB_STRIP_STYLES, d.tabStripStyle),
    sessionsFollowActiveTab: flag(p.initialSessionsFollowActiveTabEnabled, d.sessionsFollowActiveTab),
    switchConnectionWithActiveTab: flag(p.initialSwitchConnectionWithActiveTabEnabled, d.switchConnectionWithActiveTab),
    baseFontSize: oneOf(p.initialMarkdownBaseFontSize, FONT_SIZES, d.baseFontSize),
    headerSize: oneOf(p.initialMarkdownHeaderSize, HEADER_SIZES, d.headerSize),
    recentSessionsWindow: oneOf(p.initialRecentSessionsWindow, RECENT_SESSIONS_WINDOWS, d.recentSessionsWindow),
    sessionDoubleClickAction: oneOf(p.initialSessionDoubleClickAction, DOUBLE_CLICK_ACTIONS, d.sessionDoubleClickAction),
  };
}

// Event name -> how its body changes the preferences. A body whose value is out of the
// preference's domain leaves the preference as it was.
const EVENT_RULES = {
  tabStripStyleChanged: (b, p) => ({ tabStripStyle: oneOf(b.style, TAB_STRIP_STYLES, p.tabStripStyle) }),
  sessionsFollowActiveTabChanged: (b, p) => ({ sessionsFollowActiveTab: flag(b.enabled, p.sessionsFollowActiveTab) }),
  switchConnectionWithActiveTabChanged: (b, p) => ({ switchConnectionWithActiveTab: flag(b.enabled, p.switchConnectionWithActiveTab) }),
  // The relay passes the number on unchanged; a fraction is read as the whole size below it.
  markdownBaseFontSizeChanged: (b, p) => ({ baseFontSize: oneOf(Math.trunc(Number(b.baseFontSize)), FONT_SIZES, p.baseFontSize) }),
  markdownHeaderSizeChanged: (b, p) => ({ headerSize: oneOf(b.headerSize, HEADER_SIZES, p.headerSize) }),
  recentSessionsWindowChanged: (b, p) => ({ recentSessionsWindow: oneOf(b.recentSessionsWindow, RECENT_SESSIONS_WINDOWS, p.recentSessionsWindow) }),
  sessionDoubleClickActionChanged: (b, p) => ({ sessionDoubleClickAction: oneOf(b.sessionDoubleClickAction, DOUBLE_CLICK_ACTIONS, p.sessionDoubleClickAction) }),
};

export const PREFERENCE_EVENTS = Object.keys(EVENT_RULES);

export function applyPreferenceEvent(preferences, name, body) {
  const rule = EVENT_RULES[name];
  if (!rule) return preferences;
  return { ...preferences, ...rule(body && typeof body === 'object' ? body : {}, preferences) };
}

// Text sizes of the transcript: the base size, and headers after the header-size preference.
export function textSizes(baseFontSize, headerSize) {
  const base = FONT_SIZES.includes(baseFontSize) ? baseFontSize : DEFAULT_PREFERENCES.baseFontSize;
  const scale = headerSize === 'small' ? [1.2, 1.1] : [1.6, 1.3];
  return {
    body: base,
    h1: Math.round(base * scale[0]),
    h2: Math.round(base * scale[1]),
    meta: Math.max(11, base - 3),
    lineHeight: Math.round(base * 1.45),
  };
}

const WINDOW_MS = { '24h': 24 * 3600e3, '3d': 3 * 24 * 3600e3, '1w': 7 * 24 * 3600e3 };

// Whether a session last active at `at` is recent enough for the sidebar's window.
export function isRecent(at, window, now) {
  return now - at <= (WINDOW_MS[window] ?? WINDOW_MS['3d']);
}
