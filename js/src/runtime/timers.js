// Timers over the host's one-shot `setTimer`: every timer, interval and immediate is an id
// the host answers with a `timer` message when it is due. Nothing polls, so an idle
// bundle wakes nobody.
import { native } from './host.js';
import { reportError } from './errors.js';
import { onMessage } from './messages.js';

const MAX_DELAY = 2147483647;
const timers = new Map();
let nextId = 1;

function clampDelay(delay) {
  const ms = Number(delay);
  return ms > 0 ? Math.min(ms, MAX_DELAY) : 0;
}

function start(callback, delay, args, repeats) {
  if (typeof callback !== 'function') throw new TypeError('The timer callback must be a function');
  const id = nextId++;
  const ms = clampDelay(delay);
  // An interval of 0 would keep the JavaScript thread busy; 1 ms is the floor.
  timers.set(id, { callback, args, interval: repeats ? Math.max(ms, 1) : -1 });
  native().setTimer(id, ms);
  return id;
}

export function setTimeout(callback, delay, ...args) {
  return start(callback, delay, args, false);
}

export function setInterval(callback, delay, ...args) {
  return start(callback, delay, args, true);
}

export function setImmediate(callback, ...args) {
  return start(callback, 0, args, false);
}

export function clearTimeout(id) {
  if (timers.delete(id)) native().clearTimer(id);
}

export { clearTimeout as clearInterval, clearTimeout as clearImmediate };

export function queueMicrotask(callback) {
  if (typeof callback !== 'function') throw new TypeError('The microtask callback must be a function');
  Promise.resolve().then(() => {
    try {
      callback();
    } catch (error) {
      reportError(error);
    }
  });
}

onMessage('timer', ({ id }) => {
  const timer = timers.get(id);
  if (!timer) return;
  if (timer.interval >= 0) native().setTimer(id, timer.interval);
  else timers.delete(id);
  try {
    timer.callback(...timer.args);
  } catch (error) {
    reportError(error);
  }
});
