import { createElement } from 'react';

// A component over a host view type of that name; properties, event properties and a ref
// (with the type's commands) pass straight through.
export function requireNativeComponent(viewTypeName) {
  const component = (props) => createElement(viewTypeName, props);
  component.displayName = viewTypeName;
  return component;
}

export const MacCheckbox = requireNativeComponent('MacCheckbox');
export const MacComboBox = requireNativeComponent('MacComboBox');
export const MacSelect = requireNativeComponent('MacSelect');
export const MacDragView = requireNativeComponent('MacDragView');
// The multiline text input: onChange, onSubmit and onMacContentSizeChange receive
// {nativeEvent}; a ref has setText(text) and focus().
export const VLMMacTextView = requireNativeComponent('VLMMacTextView');
