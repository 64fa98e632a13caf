// The application's hooks onto the host: the shared store, the window manager's events,
// the system theme.

import { createContext, useContext, useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { NativeModules, NativeEventEmitter, useColorScheme } from 'react-native';
import { appStore } from './appStore.js';
import { paletteFor } from './theme.js';

export const windowManager = NativeModules.DesktopWindowManager;
export const scrollMetrics = NativeModules.MacScrollViewMetrics;
export const attachmentPicker = NativeModules.MacAttachmentPicker;

let emitter = null;
const desktopEvents = () => (emitter ??= new NativeEventEmitter(windowManager));

// A view event's body: what the native view sent.
export const nativeBody = (event) => event?.nativeEvent ?? event ?? {};

export function useAppState(select) {
  return select(useSyncExternalStore(appStore.subscribe, appStore.getState));
}

// Listens to one event of the window manager while the component is mounted.
export function useDesktopEvent(name, handler) {
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    const subscription = desktopEvents().addListener(name, (body) => latest.current(body ?? {}));
    return () => subscription.remove();
  }, [name]);
}

export const ThemeContext = createContext(paletteFor('light'));
export const useTheme = () => useContext(ThemeContext);

// The palette of the system theme: asked once, then kept by "systemThemeChanged".
export function useSystemPalette() {
  const scheme = useColorScheme();
  const [payload, setPayload] = useState(null);
  useEffect(() => {
    let live = true;
    windowManager.getSystemTheme().then((p) => live && setPayload(p), () => {});
    return () => { live = false; };
  }, []);
  useDesktopEvent('systemThemeChanged', setPayload);
  return useMemo(() => paletteFor(scheme === 'dark' ? 'dark' : 'light', payload), [scheme, payload]);
}
