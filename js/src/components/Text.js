import { createElement } from 'react';

// Nested Text elements and strings become spans of the outermost Text's native view.
export function Text(props) {
  return createElement('Text', props);
}
