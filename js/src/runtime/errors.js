// Uncaught errors go to the host, which writes them to standard error and the system log
// and, when fatal, replaces the broken root view's tree (or every root view's, rootTag -1)
// with its error view.
import { native } from './host.js';

function messageOf(error) {
  if (error instanceof Error) {
    return error.name && error.name !== 'Error' ? `${error.name}: ${error.message}` : String(error.message);
  }
  try {
    return `Uncaught value: ${typeof error === 'string' ? error : JSON.stringify(error)}`;
  } catch {
    return `Uncaught value: ${String(error)}`;
  }
}

let reporting = false;

export function reportError(error, { rootTag = -1, fatal = true, componentStack = '' } = {}) {
  // An error raised while reporting (a broken host, a throwing getter) must not loop.
  if (reporting) return;
  reporting = true;
  try {
    let stack = error instanceof Error && typeof error.stack === 'string' ? error.stack : '';
    if (componentStack) stack += `\n\nComponent stack:${componentStack}`;
    native().reportError(messageOf(error), stack, rootTag, fatal);
  } finally {
    reporting = false;
  }
}
