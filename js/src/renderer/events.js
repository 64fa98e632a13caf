// View events from the host reach the handler the element holds now. Handlers of clicks
// and keys run at discrete priority, so their updates commit before the host's call returns.
import { ContinuousEventPriority, DiscreteEventPriority } from 'react-reconciler/constants.js';
import { onMessage } from '../runtime/messages.js';
import { reportError } from '../runtime/errors.js';
import { handlerFor } from './viewTypes.js';
import { runWithPriority } from './priority.js';

export const nodesByTag = new Map();

const CONTINUOUS = new Set(['onScroll', 'onDragMove', 'onHoverIn', 'onHoverOut', 'macContentSizeChange']);

function syntheticEvent(tag, name, body) {
  let defaultPrevented = false;
  return {
    nativeEvent: body ?? {},
    type: name,
    target: tag,
    currentTarget: tag,
    timeStamp: Date.now(),
    get defaultPrevented() {
      return defaultPrevented;
    },
    preventDefault() {
      defaultPrevented = true;
    },
    stopPropagation() {},
    persist() {},
  };
}

onMessage('viewEvent', ({ tag, name, body }) => {
  const node = nodesByTag.get(tag);
  const handler = node && typeof name === 'string' && handlerFor(node.handlers, name);
  if (!handler) return;
  const priority = CONTINUOUS.has(name) ? ContinuousEventPriority : DiscreteEventPriority;
  try {
    runWithPriority(priority, () => handler(syntheticEvent(tag, name, body)));
  } catch (error) {
    reportError(error, { rootTag: node.root.tag });
  }
});
