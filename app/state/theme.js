// Colours of the application, from the system theme that the window manager describes.
// The host takes "#RRGGBBAA" texts; the theme payload speaks "#RRGGBB" and "rgba(...)".

const LIGHT = {
  appearance: 'light',
  accent: '#3584E4FF',
  windowBackground: '#FAFAFAFF',
  controlBackground: '#FFFFFFFF',
  separator: '#0000001F',
  text: '#2E3436FF',
  textSecondary: '#5E6566FF',
  textMuted: '#8D9394FF',
  danger: '#C01C28FF',
  success: '#26A269FF',
  warning: '#CD9309FF',
  notification: '#3584E4FF',
  sidebarBackground: '#EBEBEDFF',
  selection: '#3584E42E',
  hover: '#0000000F',
  agentBubble: '#FFFFFFFF',
  userBubble: '#3584E41F',
};

const DARK = {
  appearance: 'dark',
  accent: '#78AEEDFF',
  windowBackground: '#242424FF',
  controlBackground: '#303030FF',
  separator: '#FFFFFF1A',
  text: '#FFFFFFFF',
  textSecondary: '#C0BFBCFF',
  textMuted: '#9A9996FF',
  danger: '#F66151FF',
  success: '#8FF0A4FF',
  warning: '#F8E45CFF',
  notification: '#78AEEDFF',
  sidebarBackground: '#2E2E32FF',
  selection: '#78AEED40',
  hover: '#FFFFFF12',
  agentBubble: '#303030FF',
  userBubble: '#78AEED29',
};

const PAYLOAD_KEYS = ['accent', 'windowBackground', 'controlBackground', 'separator', 'text',
  'textSecondary', 'textMuted', 'danger', 'success', 'warning', 'notification'];

const hex2 = (n) => Math.max(0, Math.min(255, Math.round(n))).toString(16).toUpperCase().padStart(2, '0');

// "#RRGGBB", "#RRGGBBAA" or "rgba(r, g, b, a)" to "#RRGGBBAA"; anything else: null.
export function hostColor(text) {
  if (typeof text !== 'string') return null;
  const s = text.trim();
  let m = /^#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?$/.exec(s);
  if (m) return `#${m[1].toUpperCase()}${(m[2] ?? 'FF').toUpperCase()}`;
  m = /^rgba?\(\s*([\d.]+)\s*,\s*([\d.]+)\s*,\s*([\d.]+)\s*(?:,\s*([\d.]+)\s*)?\)$/.exec(s);
  if (!m) return null;
  const alpha = m[4] === undefined ? 1 : Number(m[4]);
  if (![m[1], m[2], m[3]].every((v) => Number.isFinite(Number(v))) || !Number.isFinite(alpha)) return null;
  return `#${hex2(m[1])}${hex2(m[2])}${hex2(m[3])}${hex2(Math.min(1, alpha) * 255)}`;
}

// The same colour with another opacity (0..1).
export function withAlpha(color, alpha) {
  const c = hostColor(color);
  return c ? `${c.slice(0, 7)}${hex2(alpha * 255)}` : color;
}

// The palette for an appearance, with the system theme's colours over the built-in ones.
// A payload from the other appearance than asked is still taken whole: it is the system's word.
export function paletteFor(appearance, payload) {
  const dark = (payload?.appearance ?? appearance) === 'dark';
  const palette = { ...(dark ? DARK : LIGHT) };
  if (payload && typeof payload === 'object') {
    for (const key of PAYLOAD_KEYS) {
      const c = hostColor(payload[key]);
      if (c) palette[key] = c;
    }
    palette.selection = withAlpha(palette.accent, dark ? 0.25 : 0.18);
    palette.userBubble = withAlpha(palette.accent, dark ? 0.16 : 0.12);
  }
  return palette;
}

export const spacing = { xs: 4, s: 6, m: 12, l: 18, xl: 24 };
