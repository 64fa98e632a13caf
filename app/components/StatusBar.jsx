// The line at the bottom of the main window: the last thing that happened, and the two
// View-menu toggles as they stand.
import React from 'react';
import { View, Text } from 'react-native';
import { useTheme } from '../state/desktop.js';
import Separator from './Separator.jsx';

export default function StatusBar({ status, preferences }) {
  const palette = useTheme();
  const small = { fontSize: 11, color: palette.textMuted };
  return (
    <View>
      <Separator />
      <View style={{ flexDirection: 'row', alignItems: 'center', height: 24, paddingHorizontal: 12, backgroundColor: palette.sidebarBackground }}>
        <Text testID="status-text" numberOfLines={1} style={{ ...small, flex: 1 }}>{status || 'Ready'}</Text>
        <Text testID="status-follow-tab" style={{ ...small, marginLeft: 16 }}>
          {`Sessions follow tab: ${preferences.sessionsFollowActiveTab ? 'on' : 'off'}`}
        </Text>
        <Text testID="status-switch-connection" style={{ ...small, marginLeft: 16 }}>
          {`Connection follows tab: ${preferences.switchConnectionWithActiveTab ? 'on' : 'off'}`}
        </Text>
      </View>
    </View>
  );
}
