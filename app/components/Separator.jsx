// A hairline between areas (the views draw uniform borders only, so edges are views of their own).
import React from 'react';
import { View } from 'react-native';
import { useTheme } from '../state/desktop.js';

export default function Separator({ vertical = false }) {
  const palette = useTheme();
  return <View style={vertical ? { width: 1, backgroundColor: palette.separator } : { height: 1, backgroundColor: palette.separator }} />;
}
