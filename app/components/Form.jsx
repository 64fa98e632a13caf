// The layout of the settings-like windows: a heading, rows of a label and its control, and
// the dialog buttons at the bottom right.
import React from 'react';
import { View, Text } from 'react-native';
import { useTheme } from '../state/desktop.js';

export function Heading({ children, detail }) {
  const palette = useTheme();
  return (
    <View style={{ marginBottom: 14 }}>
      <Text style={{ fontSize: 17, fontWeight: '700', color: palette.text }}>{children}</Text>
      {detail ? <Text style={{ fontSize: 13, color: palette.textSecondary, marginTop: 4 }}>{detail}</Text> : null}
    </View>
  );
}

export function FormRow({ label, children, labelWidth = 170 }) {
  const palette = useTheme();
  return (
    <View style={{ flexDirection: 'row', alignItems: 'center', minHeight: 32, marginBottom: 6 }}>
      <Text style={{ width: labelWidth, fontSize: 13, color: palette.textSecondary }}>{label}</Text>
      <View style={{ flex: 1, height: 26 }}>{children}</View>
    </View>
  );
}

export function Section({ title, children }) {
  const palette = useTheme();
  return (
    <View style={{ marginBottom: 12 }}>
      {title ? <Text style={{ fontSize: 13, fontWeight: '700', color: palette.text, marginBottom: 8 }}>{title}</Text> : null}
      <View style={{ borderWidth: 1, borderColor: palette.separator, borderRadius: 8, backgroundColor: palette.controlBackground, paddingHorizontal: 12, paddingTop: 10, paddingBottom: 4 }}>
        {children}
      </View>
    </View>
  );
}

export function DialogButtons({ children }) {
  return <View style={{ flexDirection: 'row', justifyContent: 'flex-end', marginTop: 'auto', paddingTop: 12, gap: 8 }}>{children}</View>;
}
