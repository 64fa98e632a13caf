// `console` over the host's `log`: arguments formatted as the browsers do ("%s" and its
// kin substituted, objects shown as bounded JSON-like text).
import { native } from './host.js';

const MAX_DEPTH = 4;
const MAX_ITEMS = 100;

function describe(value, depth, seen) {
  switch (typeof value) {
    case 'string': return depth === 0 ? value : JSON.stringify(value);
    case 'function': return `[Function ${value.name || 'anonymous'}]`;
    case 'symbol': case 'bigint': return value.toString() + (typeof value === 'bigint' ? 'n' : '');
    case 'object': break;
    default: return String(value);
  }
  if (value === null) return 'null';
  if (value instanceof Error) return value.stack ? `${value.name}: ${value.message}\n${value.stack}` : String(value);
  if (seen.has(value)) return '[Circular]';
  if (depth >= MAX_DEPTH) return Array.isArray(value) ? '[Array]' : '[Object]';
  seen.add(value);
  try {
    const inner = (v) => describe(v, depth + 1, seen);
    if (Array.isArray(value)) {
      const items = value.slice(0, MAX_ITEMS).map(inner);
      if (value.length > MAX_ITEMS) items.push(`... ${value.length - MAX_ITEMS} more`);
      return `[${items.join(', ')}]`;
    }
    if (value instanceof Map) return `Map(${value.size}) {${[...value].slice(0, MAX_ITEMS).map(([k, v]) => `${inner(k)} => ${inner(v)}`).join(', ')}}`;
    if (value instanceof Set) return `Set(${value.size}) {${[...value].slice(0, MAX_ITEMS).map(inner).join(', ')}}`;
    const keys = Object.keys(value);
    const entries = keys.slice(0, MAX_ITEMS).map((k) => `${/^[A-Za-z_$][\w$]*$/.test(k) ? k : JSON.stringify(k)}: ${inner(value[k])}`);
    if (keys.length > MAX_ITEMS) entries.push(`... ${keys.length - MAX_ITEMS} more`);
    return `{${entries.join(', ')}}`;
  } finally {
    seen.delete(value);
  }
}

export function format(args) {
  const parts = [];
  let rest = args;
  if (typeof args[0] === 'string' && args[0].includes('%')) {
    let index = 1;
    const text = args[0].replace(/%([sdifoOc%])/g, (match, kind) => {
      if (kind === '%') return '%';
      if (index >= args.length) return match;
      const value = args[index++];
      switch (kind) {
        case 's': return typeof value === 'string' ? value : describe(value, 1, new Set());
        case 'd': case 'i': return String(parseInt(value, 10));
        case 'f': return String(parseFloat(value));
        case 'c': return '';
        default: return describe(value, 1, new Set());
      }
    });
    parts.push(text);
    rest = args.slice(index);
  }
  for (const value of rest) parts.push(describe(value, 0, new Set()));
  return parts.join(' ');
}

function writer(level) {
  return (...args) => native().log(level, format(args));
}

export const console = {
  log: writer('log'),
  info: writer('info'),
  warn: writer('warn'),
  error: writer('error'),
  debug: writer('debug'),
  trace: (...args) => native().log('debug', `${format(args)}\n${new Error().stack || ''}`),
  assert: (condition, ...args) => {
    if (!condition) native().log('error', `Assertion failed${args.length ? `: ${format(args)}` : ''}`);
  },
};
