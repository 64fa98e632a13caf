// Subscriptions to a native module's events. Each listener is counted by the host: the
// module's first listener starts its observation, removing the last one stops it.
import { onMessage } from '../runtime/messages.js';
import { reportError } from '../runtime/errors.js';
import { moduleNameOf } from './NativeModules.js';

// "module\0event" → Set of { listener, context }
const listenersByKey = new Map();

const keyOf = (moduleName, eventType) => `${moduleName}\u0000${eventType}`;

export class NativeEventEmitter {
  constructor(nativeModule) {
    const name = nativeModule && moduleNameOf(nativeModule);
    if (!name) throw new Error('`new NativeEventEmitter()` requires a native module from NativeModules');
    this._module = nativeModule;
    this._moduleName = name;
  }

  addListener(eventType, listener, context) {
    if (typeof listener !== 'function') throw new TypeError('NativeEventEmitter.addListener needs a listener function');
    const key = keyOf(this._moduleName, eventType);
    let listeners = listenersByKey.get(key);
    if (!listeners) listenersByKey.set(key, (listeners = new Set()));
    const entry = { listener, context };
    listeners.add(entry);
    this._module.addListener?.(eventType);
    const module = this._module;
    return {
      remove() {
        if (!listeners.delete(entry)) return;
        module.removeListeners?.(1);
      },
    };
  }

  removeAllListeners(eventType) {
    const listeners = listenersByKey.get(keyOf(this._moduleName, eventType));
    if (!listeners || listeners.size === 0) return;
    const count = listeners.size;
    listeners.clear();
    this._module.removeListeners?.(count);
  }

  listenerCount(eventType) {
    return listenersByKey.get(keyOf(this._moduleName, eventType))?.size ?? 0;
  }

  emit(eventType, ...args) {
    deliver(this._moduleName, eventType, args);
  }
}

function deliver(moduleName, eventType, args) {
  const listeners = listenersByKey.get(keyOf(moduleName, eventType));
  if (!listeners) return;
  for (const { listener, context } of [...listeners]) {
    try {
      listener.apply(context, args);
    } catch (error) {
      reportError(error);
    }
  }
}

onMessage('moduleEvent', ({ module, name, body }) => deliver(module, name, [body]));
