// Every native module the host registered, with every exported method. Arguments cross
// as JSON; a promise method's outcome comes back as a `promise` message with its call id.
import { native } from '../runtime/host.js';
import { onMessage } from '../runtime/messages.js';

const pending = new Map();
const moduleNames = new WeakMap();
let nextCallId = 1;

function voidMethod(moduleName, methodName) {
  return (...args) => {
    native().callModule(moduleName, methodName, JSON.stringify(args), 0);
  };
}

function promiseMethod(moduleName, methodName) {
  return (...args) =>
    new Promise((resolve, reject) => {
      const callId = nextCallId++;
      pending.set(callId, { resolve, reject });
      try {
        native().callModule(moduleName, methodName, JSON.stringify(args), callId);
      } catch (error) {
        pending.delete(callId);
        reject(error);
      }
    });
}

function makeModule({ name, methods, emitsEvents }) {
  const module = {};
  for (const method of methods || []) {
    module[method.name] = method.kind === 'promise' ? promiseMethod(name, method.name) : voidMethod(name, method.name);
  }
  if (emitsEvents) {
    // What NativeEventEmitter calls: the host counts the module's listeners.
    module.addListener = (eventName) => native().addListener(name, String(eventName));
    module.removeListeners = (count) => native().removeListeners(name, count);
  }
  moduleNames.set(module, name);
  return Object.freeze(module);
}

// Asked of the host on first use, not while the bundle loads: the host may still be
// creating its modules then.
const modules = {};
let loaded = false;

function load() {
  if (loaded) return;
  loaded = true;
  for (const spec of JSON.parse(native().modules())) modules[spec.name] = makeModule(spec);
}

export const NativeModules = new Proxy(modules, {
  get: (target, key, receiver) => (load(), Reflect.get(target, key, receiver)),
  has: (target, key) => (load(), Reflect.has(target, key)),
  ownKeys: (target) => (load(), Reflect.ownKeys(target)),
  getOwnPropertyDescriptor: (target, key) => (load(), Reflect.getOwnPropertyDescriptor(target, key)),
});

export function moduleNameOf(module) {
  return moduleNames.get(module);
}

function rejection({ code, message } = {}) {
  const error = new Error(typeof message === 'string' ? message : 'The native method failed');
  error.code = typeof code === 'string' ? code : 'unknown_error';
  return error;
}

onMessage('promise', (message) => {
  const call = pending.get(message.callId);
  if (!call) return;
  pending.delete(message.callId);
  if ('rejected' in message) call.reject(rejection(message.rejected || {}));
  else call.resolve(message.resolved);
});
