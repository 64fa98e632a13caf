// A push button: "default" framed, "primary" filled with the accent, "flat" without a frame.
import React from 'react';
import { Pressable, Text } from 'react-native';
import { useTheme } from '../state/desktop.js';

export default function Button({ title, onPress, kind = 'default', disabled = false, testID, accessibilityLabel, compact = false, style }) {
  const palette = useTheme();
  const primary = kind === 'primary';
  const box = {
    height: compact ? 26 : 30,
    paddingHorizontal: compact ? 8 : 14,
    borderRadius: 6,
    justifyContent: 'center',
    alignItems: 'center',
    borderWidth: kind === 'flat' ? 0 : 1,
    borderColor: primary ? palette.accent : palette.separator,
    backgroundColor: primary ? palette.accent : kind === 'flat' ? '#00000000' : palette.controlBackground,
    opacity: disabled ? 0.5 : 1,
    ...style,
  };
  return (
    <Pressable testID={testID} accessibilityLabel={accessibilityLabel ?? title} style={box}
      onPress={disabled ? undefined : onPress}>
      <Text style={{ fontSize: 13, fontWeight: primary ? '600' : 'normal', color: primary ? '#FFFFFFFF' : palette.text }}>{title}</Text>
    </Pressable>
  );
}
