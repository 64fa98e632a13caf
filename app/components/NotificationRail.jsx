// The in-app notifications, newest on top, each dismissed by its own button.
import React from 'react';
import { View, Text } from 'react-native';
import { useTheme } from '../state/desktop.js';
import Button from './Button.jsx';

export const NOTIFICATION_KINDS = ['notification', 'success', 'warning', 'danger'];

export default function NotificationRail({ notifications, onDismiss }) {
  const palette = useTheme();
  if (notifications.length === 0) return null;
  return (
    <View testID="notification-rail" style={{ position: 'absolute', bottom: 96, right: 18, width: 300 }}>
      {notifications.slice(0, 3).map((n) => (
        <View key={n.id} testID={`notification-${n.id}`} style={{ flexDirection: 'row', marginBottom: 8, borderRadius: 8,
          borderWidth: 1, borderColor: palette.separator, backgroundColor: palette.controlBackground, overflow: 'hidden' }}>
          <View style={{ width: 4, backgroundColor: palette[n.kind] ?? palette.notification }} />
          <View style={{ flex: 1, paddingHorizontal: 12, paddingVertical: 8 }}>
            <Text style={{ fontSize: 13, fontWeight: '600', color: palette.text }}>{n.title}</Text>
            {n.body ? <Text style={{ fontSize: 12, color: palette.textSecondary, marginTop: 2 }}>{n.body}</Text> : null}
          </View>
          <Button testID={`notification-dismiss-${n.id}`} title="×" accessibilityLabel="Dismiss" kind="flat" compact onPress={() => onDismiss(n.id)} />
        </View>
      ))}
    </View>
  );
}
