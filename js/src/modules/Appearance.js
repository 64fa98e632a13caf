// The desktop's light or dark appearance. The first value is the one the host gave the
// bundle; while anyone listens, the window manager's theme answer and its
// "systemThemeChanged" events keep it current.
import { useSyncExternalStore } from 'react';
import { hostInfo } from '../runtime/host.js';
import { reportError } from '../runtime/errors.js';
import { NativeModules } from './NativeModules.js';
import { NativeEventEmitter } from './NativeEventEmitter.js';

const schemeOf = (appearance) => (appearance === 'dark' ? 'dark' : 'light');

let colorScheme = schemeOf(hostInfo().appearance);
const listeners = new Set();
let themeSubscription = null;

function setColorScheme(appearance) {
  const next = schemeOf(appearance);
  if (next === colorScheme) return;
  colorScheme = next;
  for (const listener of [...listeners]) {
    try {
      listener({ colorScheme });
    } catch (error) {
      reportError(error);
    }
  }
}

function watchTheme() {
  const windowManager = NativeModules.DesktopWindowManager;
  if (!windowManager) return;
  themeSubscription = new NativeEventEmitter(windowManager).addListener('systemThemeChanged', (theme) =>
    setColorScheme(theme && theme.appearance),
  );
  windowManager.getSystemTheme().then(
    (theme) => setColorScheme(theme && theme.appearance),
    (error) => console.warn(`Could not read the system theme: ${error.message}`),
  );
}

export const Appearance = Object.freeze({
  getColorScheme: () => colorScheme,
  addChangeListener(listener) {
    listeners.add(listener);
    if (!themeSubscription) watchTheme();
    return {
      remove() {
        if (!listeners.delete(listener) || listeners.size > 0 || !themeSubscription) return;
        themeSubscription.remove();
        themeSubscription = null;
      },
    };
  },
});

function subscribe(onChange) {
  const subscription = Appearance.addChangeListener(onChange);
  return () => subscription.remove();
}

export function useColorScheme() {
  return useSyncExternalStore(subscribe, Appearance.getColorScheme);
}
