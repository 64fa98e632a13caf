// Runs first in every bundle, before React and its scheduler load: the globals a browser
// would give (timers, queueMicrotask, console) and the two entry points the host calls.
import * as timers from './timers.js';
import { console } from './console.js';
import { receive } from './messages.js';
import { reportError } from './errors.js';

Object.assign(globalThis, {
  setTimeout: timers.setTimeout,
  setInterval: timers.setInterval,
  setImmediate: timers.setImmediate,
  clearTimeout: timers.clearTimeout,
  clearInterval: timers.clearInterval,
  clearImmediate: timers.clearImmediate,
  queueMicrotask: timers.queueMicrotask,
  console,
  // The browsers' global: React hands it errors it cannot give a root view.
  reportError: (error) => reportError(error),
  __vlmReceive: receive,
});
