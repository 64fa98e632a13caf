// What a ref to a host element holds: its tag (for findNodeHandle and modules that take
// one) and a method per command of its view type.
import { hasJsonForm } from './props.js';

function sendCommand(node, name, args) {
  if (node.deleted) return;
  if (!hasJsonForm(args)) throw new TypeError(`The arguments of ${name} have no JSON form`);
  node.root.batch.command(node, name, args);
  node.root.scheduleFlush();
}

function scrollToOffset(node, y) {
  if (node.deleted) return;
  const offset = Number.isFinite(y) ? Math.max(0, y) : 0;
  node.owned.contentOffsetY = offset;
  node.sent.contentOffsetY = offset;
  // Sent even when it is the offset last set: the user may have scrolled since.
  node.root.batch.update(node, { contentOffsetY: offset });
  node.root.scheduleFlush();
}

export function publicInstanceOf(node) {
  const instance = { _nativeTag: node.tag, nativeTag: node.tag };
  for (const name of node.viewType.commands) instance[name] = (...args) => sendCommand(node, name, args);
  if (node.type === 'ScrollView') {
    instance.scrollTo = (options) => scrollToOffset(node, typeof options === 'number' ? options : Number(options?.y ?? 0));
    instance.scrollToEnd = () => scrollToOffset(node, (node.owned.contentHeight ?? 0) - (node.frame ? node.frame[3] : 0));
  }
  return Object.freeze(instance);
}

export function findNodeHandle(instance) {
  if (instance == null) return null;
  if (typeof instance === 'number') return instance;
  return typeof instance._nativeTag === 'number' ? instance._nativeTag : null;
}
