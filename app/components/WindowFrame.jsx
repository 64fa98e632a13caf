// Every root view of the application: the system theme's palette for its tree, and a
// background filling the window.
import React from 'react';
import { View } from 'react-native';
import { ThemeContext, useSystemPalette } from '../state/desktop.js';

function WindowFrame({ children, testID, padded = false }) {
  const palette = useSystemPalette();
  return (
    <ThemeContext.Provider value={palette}>
      <View testID={testID} style={{ flex: 1, backgroundColor: palette.windowBackground, padding: padded ? 18 : 0 }}>
        {children}
      </View>
    </ThemeContext.Provider>
  );
}

// A root component of a window or popover: its content, given the root's initial properties,
// in a frame.
export function windowRoot(testID, Content, { padded = true } = {}) {
  return function WindowRoot(props) {
    return (
      <WindowFrame testID={testID} padded={padded}>
        <Content {...(props ?? {})} />
      </WindowFrame>
    );
  };
}
