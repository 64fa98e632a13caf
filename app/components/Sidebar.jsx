// The sessions sidebar: the recent sessions of the preference's window, newest first; a
// click previews a session, a double click does what the preference says.
import React, { useRef } from 'react';
import { View, Text, ScrollView, Pressable } from 'react-native';
import { useTheme } from '../state/desktop.js';
import { agentName } from '../state/agents.js';
import { isRecent } from '../state/preferences.js';
import { isDoubleClick } from '../state/layout.js';
import Button from './Button.jsx';
import Separator from './Separator.jsx';

const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;

const WINDOW_TITLES = { '24h': 'last 24 hours', '3d': 'last 3 days', '1w': 'last week' };

function SessionRow({ session, selected, onPress }) {
  const palette = useTheme();
  const last = session.messages.at(-1);
  return (
    <Pressable testID={`session-row-${session.id}`} accessibilityLabel={session.title} onPress={onPress}
      style={{ paddingHorizontal: 10, paddingVertical: 7, marginHorizontal: 6, marginBottom: 2, borderRadius: 6,
        backgroundColor: selected ? palette.selection : '#00000000' }}>
      <Text numberOfLines={1} style={{ fontSize: 13, fontWeight: selected ? '600' : 'normal', color: palette.text }}>{session.title}</Text>
      <Text numberOfLines={1} style={{ fontSize: 11, color: palette.textMuted, marginTop: 2 }}>
        {`${agentName(session.agentId)} · ${session.waiting ? 'answering…' : last ? plural(session.messages.length, 'message') : 'no messages yet'}`}
      </Text>
    </Pressable>
  );
}

export default function Sidebar({ sessions, selectedId, width, preferences, onSelect, onOpen, onNewSession, onEditConnection, connectionName }) {
  const palette = useTheme();
  const lastPress = useRef(null);
  const now = Date.now();
  const shown = sessions.filter((s) => isRecent(s.lastActiveAt, preferences.recentSessionsWindow, now));
  const press = (id) => {
    const at = Date.now();
    const twice = isDoubleClick(lastPress.current, id, at);
    lastPress.current = twice ? null : { id, at };
    if (twice && preferences.sessionDoubleClickAction === 'open') onOpen(id);
    else onSelect(id);
  };
  return (
    <View testID="sidebar" style={{ width, backgroundColor: palette.sidebarBackground }}>
      <View style={{ flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', paddingHorizontal: 14, paddingTop: 12, paddingBottom: 8 }}>
        <Text style={{ fontSize: 13, fontWeight: '700', color: palette.text }}>Sessions</Text>
        <Button testID="sidebar-new-session" title="New Session" compact onPress={onNewSession} />
      </View>
      <Text style={{ fontSize: 11, color: palette.textMuted, marginHorizontal: 14, marginBottom: 6 }}>
        {`Active in the ${WINDOW_TITLES[preferences.recentSessionsWindow] ?? 'last 3 days'}`}
      </Text>
      <ScrollView testID="sidebar-sessions" style={{ flex: 1 }}>
        {shown.length === 0 ? (
          <Text testID="sidebar-empty" style={{ fontSize: 13, color: palette.textMuted, marginHorizontal: 14, marginVertical: 8 }}>
            No sessions. Start one with New Session.
          </Text>
        ) : shown.map((s) => <SessionRow key={s.id} session={s} selected={s.id === selectedId} onPress={() => press(s.id)} />)}
      </ScrollView>
      <Separator />
      <View style={{ paddingHorizontal: 14, paddingVertical: 10 }}>
        <Text style={{ fontSize: 11, color: palette.textMuted }}>Connection</Text>
        <View style={{ flexDirection: 'row', alignItems: 'center', justifyContent: 'space-between', marginTop: 4 }}>
          <Text testID="sidebar-connection" numberOfLines={1} style={{ flex: 1, fontSize: 13, color: palette.text }}>{connectionName}</Text>
          <Button testID="sidebar-edit-connection" title="Edit…" compact kind="flat" onPress={onEditConnection} />
        </View>
      </View>
    </View>
  );
}
