// From an element's properties to what the host gets: properties the view type declares
// (colours in the host's form), the view half of the style, event properties as `true`
// while a handler is set. The handlers stay here, on the node.
import { processColor } from '../modules/colors.js';
import { isEventKind } from './viewTypes.js';
import { textSpec } from './text.js';

// Every type takes these, declared or not.
const COMMON = new Set(['testID', 'accessibilityLabel']);
// Style keys that the host draws rather than lays out (borderWidth does both).
const VIEW_STYLE = new Set(['backgroundColor', 'borderColor', 'borderWidth', 'borderRadius', 'opacity']);

const isColorKey = (key) => key === 'color' || key.endsWith('Color');

// Values cross as JSON: one that has no JSON form (a cycle, a BigInt) is left out with a
// warning rather than breaking the commit.
export function hasJsonForm(value) {
  if (typeof value === 'bigint' || typeof value === 'symbol') return false;
  if (typeof value !== 'object' || value === null) return true;
  try {
    JSON.stringify(value);
    return true;
  } catch {
    return false;
  }
}

function put(out, key, value) {
  if (isColorKey(key)) {
    const color = processColor(value);
    if (color === undefined) console.warn(`Ignored the colour ${key}: ${String(value)}`);
    else out[key] = color;
  } else if (hasJsonForm(value)) {
    out[key] = value;
  } else {
    console.warn(`Ignored the property ${key}: it has no JSON form`);
  }
}

export function handlersOf(viewType, props) {
  const handlers = {};
  for (const key in props) {
    if (typeof props[key] !== 'function') continue;
    if (isEventKind(viewType.props.get(key)) || viewType.eventHandlers.has(key)) handlers[key] = props[key];
  }
  return handlers;
}

export function nativeProps(node) {
  const { viewType, props, style, handlers } = node;
  const out = {};
  if (style) {
    for (const key in style) {
      if (VIEW_STYLE.has(key) && viewType.props.has(key) && style[key] !== undefined) put(out, key, style[key]);
    }
  }
  for (const key in props) {
    const value = props[key];
    if (key === 'children' || key === 'style' || value === undefined || typeof value === 'function') continue;
    const kind = viewType.props.get(key);
    if (kind === undefined ? !COMMON.has(key) : isEventKind(kind)) continue;
    put(out, key, value);
  }
  for (const key in handlers) if (isEventKind(viewType.props.get(key))) out[key] = true;
  Object.assign(out, node.owned);
  if (node.isText) Object.assign(out, textSpec(node));
  return out;
}

function same(a, b) {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  return JSON.stringify(a) === JSON.stringify(b);
}

// What changed between two sets of native properties; null clears a property.
export function diffProps(previous, next) {
  let changed = null;
  for (const key in next) if (!same(previous[key], next[key])) (changed ??= {})[key] = next[key];
  for (const key in previous) if (!(key in next)) (changed ??= {})[key] = null;
  return changed;
}
