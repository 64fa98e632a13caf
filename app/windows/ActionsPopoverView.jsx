// The actions popover of the composer's "…" button.
import React from 'react';
import { View, Text, Pressable } from 'react-native';
import { useTheme, useAppState, windowManager } from '../state/desktop.js';
import { appStore } from '../state/appStore.js';
import { agentOptions, folderOptions } from '../state/agents.js';
import { windowRoot } from '../components/WindowFrame.jsx';

const ITEMS = [
  { id: 'new-session', title: 'New Session…', run: (s) => windowManager.openAgentPicker({ agents: agentOptions(), folders: folderOptions(s.sessions.map((x) => x.folder)) }) },
  { id: 'session-settings', title: 'Session Settings…', needsSession: true, run: () => windowManager.openSessionSettingsWindow({}) },
  { id: 'action-dialog', title: 'Run an Action…', needsSession: true, run: () => windowManager.openApplicationActionDialogWindow({}) },
  { id: 'clear-transcript', title: 'Clear Transcript', needsSession: true, run: (s) => appStore.dispatch({ type: 'clearTranscript', sessionId: s.activeSessionId }) },
  { id: 'settings', title: 'Settings…', run: () => windowManager.openReactWindow({ windowKey: 'globalSettings', moduleName: 'GlobalSettingsWindow', title: 'Settings', width: 560, height: 680 }) },
];

function Actions() {
  const palette = useTheme();
  const state = useAppState((s) => s);
  return (
    <View style={{ flex: 1, padding: 8 }}>
      <Text style={{ fontSize: 11, color: palette.textMuted, marginHorizontal: 10, marginVertical: 6 }}>Actions</Text>
      {ITEMS.map((item) => {
        const enabled = !item.needsSession || !!state.activeSessionId;
        return (
          <Pressable key={item.id} testID={`actions-${item.id}`} accessibilityLabel={item.title}
            onPress={enabled ? () => { windowManager.closeActionsPopover(); item.run(appStore.getState()); } : undefined}
            style={{ height: 32, justifyContent: 'center', paddingHorizontal: 10, borderRadius: 6, opacity: enabled ? 1 : 0.45 }}>
            <Text style={{ fontSize: 13, color: palette.text }}>{item.title}</Text>
          </Pressable>
        );
      })}
    </View>
  );
}

export default windowRoot('actions-popover', Actions, { padded: false });
