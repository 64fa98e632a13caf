import { createElement } from 'react';

// The children sit in a content container laid out at the scroll view's width and its own
// height; that height is the scroll view's contentHeight. A ref has scrollTo({y}) and
// scrollToEnd().
export function ScrollView({ children, contentContainerStyle, ...props }) {
  return createElement('ScrollView', props, createElement('View', { style: contentContainerStyle }, children));
}
