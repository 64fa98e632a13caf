// Sizes the person changes: the sidebar's width (its drag handle and arrow keys) and the
// composer's height (it grows with its text up to a limit, then scrolls).

export const SIDEBAR = { min: 180, max: 420, initial: 240, step: 16 };
export const COMPOSER = { min: 36, max: 160 };

export const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

export function sidebarWidth(startWidth, translationX) {
  const t = Number(translationX);
  return clamp(Math.round(startWidth + (Number.isFinite(t) ? t : 0)), SIDEBAR.min, SIDEBAR.max);
}

export function composerHeight(contentHeight) {
  const h = Number(contentHeight);
  return Number.isFinite(h) ? clamp(Math.ceil(h), COMPOSER.min, COMPOSER.max) : COMPOSER.min;
}

// Two presses on one row within this time are a double click.
export const DOUBLE_CLICK_MS = 400;

export function isDoubleClick(last, id, now) {
  return !!last && last.id === id && now - last.at <= DOUBLE_CLICK_MS;
}

// Whether a transcript scrolled this far shows its end (within a line of it).
export function isAtEnd(metrics, slack = 24) {
  if (!metrics) return true;
  const { offsetY = 0, viewportHeight = 0, contentHeight = 0 } = metrics;
  return contentHeight <= viewportHeight || offsetY + viewportHeight >= contentHeight - slack;
}
