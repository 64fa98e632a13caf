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
  if (!disabled) {
    if (onPress) handlers.onPress = onPress;
    if (onPressIn || tracksState) {
      handlers.onPressIn = (event) => {
        if (tracksState) setPressed(true);
        onPressIn?.(event);
      };
    }
    if (onPressOut || tracksState) {
      handlers.onPressOut = (event) => {
        if (tracksState) setPressed(false);
        onPressOut?.(event);
      };
    }
  }
  if (onHoverIn || tracksState) {
    handlers.onHoverIn = (event) => {
      if (tracksState) setHovered(true);
      onHoverIn?.(event);
    };
  }
  if (onHoverOut || tracksState) {
    handlers.onHoverOut = (event) => {
      if (tracksState) setHovered(false);
      onHoverOut?.(event);
    };
  }
  return createElement(
    'View',
    { ...props, ...handlers, style: typeof style === 'function' ? style(state) : style },
    typeof children === 'function' ? children(state) : children,
  );
}
