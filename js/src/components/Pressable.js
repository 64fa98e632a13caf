import { createElement, useState } from 'react';

// A View with the host's pointer events. Its style and children may be functions of
// {pressed, hovered}; the state is tracked only when one of them is.
export function Pressable({
  children, style, disabled, onPress, onPressIn, onPressOut, onHoverIn, onHoverOut, ...props
}) {
  const [pressed, setPressed] = useState(false);
  const [hovered, setHovered] = useState(false);
  const tracksState = typeof style === 'function' || typeof children === 'function';
  const state = { pressed: pressed && !disabled, hovered };
  const handlers = {};
  // The event property is installed when someone wants the event: the caller or the state.
  const handle = (name, callback, setState, value) => {
    if (!callback && !tracksState) return;
    handlers[name] = (event) => {
      if (tracksState) setState(value);
      callback?.(event);
    };
  };
  if (!disabled) {
    if (onPress) handlers.onPress = onPress;
    handle('onPressIn', onPressIn, setPressed, true);
    handle('onPressOut', onPressOut, setPressed, false);
  }
  handle('onHoverIn', onHoverIn, setHovered, true);
  handle('onHoverOut', onHoverOut, setHovered, false);
  return createElement(
    'View',
    { ...props, ...handlers, style: typeof style === 'function' ? style(state) : style },
    typeof children === 'function' ? children(state) : children,
  );
}
