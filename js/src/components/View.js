import { createElement } from 'react';

export function View(props) {
  return createElement('View', props);
}
