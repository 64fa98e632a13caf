// What the bundle has seen, for a driver's js.eval: `globalThis.testBundle`.
import { useSyncExternalStore } from 'react';

const listeners = new Set();
export const probe = { results: {}, events: [], viewEvents: [], version: 0 };
globalThis.testBundle = probe;

export function record(change) {
  change(probe);
  probe.version += 1;
  for (const listener of [...listeners]) listener();
}

export function useProbe() {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => probe.version,
  );
}

// A value as a short line of text.
export function brief(value) {
  const text = value === undefined ? 'undefined' : JSON.stringify(value);
  return text.length > 160 ? `${text.slice(0, 160)}…` : text;
}
