// The priority React gives updates scheduled now: discrete for a click or a keystroke (its
// commit runs before the host's call returns), default otherwise.
import { DefaultEventPriority, NoEventPriority } from 'react-reconciler/constants.js';

let current = NoEventPriority;

export const getCurrentUpdatePriority = () => current;
export const setCurrentUpdatePriority = (priority) => {
  current = priority;
};
export const resolveUpdatePriority = () => (current !== NoEventPriority ? current : DefaultEventPriority);

export function runWithPriority(priority, fn) {
  const previous = current;
  current = priority;
  try {
    return fn();
  } finally {
    current = previous;
  }
}
