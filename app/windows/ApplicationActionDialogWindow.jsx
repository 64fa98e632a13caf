// The application-action dialog, as a window or as a popover: actions on the active session.
import React from 'react';
import { View, Text, Pressable } from 'react-native';
import { useTheme, useAppState, windowManager } from '../state/desktop.js';
import { appStore } from '../state/appStore.js';
import { findSession } from '../state/sessions.js';
import { windowRoot } from '../components/WindowFrame.jsx';
import Button from '../components/Button.jsx';
import { Heading, DialogButtons } from '../components/Form.jsx';

const ACTIONS = [
  { id: 'clear-transcript', title: 'Clear Transcript', detail: 'Remove every message of this session.',
    run: (s) => appStore.dispatch({ type: 'clearTranscript', sessionId: s.id }) },
  { id: 'close-other-tabs', title: 'Close Other Tabs', detail: 'Keep only this session open.',
    run: (s, state) => state.tabs.filter((t) => t.sessionId !== s.id).forEach((t) => appStore.dispatch({ type: 'closeTab', id: t.sessionId })) },
  { id: 'duplicate', title: 'Start a Session Like This', detail: 'Same agent and working folder, empty transcript.',
    run: (s) => appStore.dispatch({ type: 'addSession', agentId: s.agentId, folder: s.folder, title: `${s.title} (again)`, now: Date.now() }) },
];

// The host gives "presentation": "popover" or "window"; anything else is taken as a window.
function Dialog(props) {
  const presentation = props.presentation === 'popover' ? 'popover' : 'window';
  const palette = useTheme();
  const state = useAppState((s) => s);
  const session = findSession(state, state.activeSessionId);
  const close = () => (presentation === 'popover' ? windowManager.closeApplicationActionDialogPopover() : windowManager.closeApplicationActionDialogWindow());
  const run = (action) => {
    action.run(session, appStore.getState());
    appStore.dispatch({ type: 'setStatus', text: `${action.title}: done` });
    close();
  };
  return (
    <View style={{ flex: 1 }}>
      <Heading detail={session ? `On “${session.title}”` : 'No session is open.'}>Run an Action</Heading>
      {ACTIONS.map((a) => (
        <Pressable key={a.id} testID={`action-${a.id}`} accessibilityLabel={a.title} onPress={session ? () => run(a) : undefined}
          style={{ paddingHorizontal: 12, paddingVertical: 9, marginBottom: 6, borderRadius: 8, borderWidth: 1,
            borderColor: palette.separator, backgroundColor: palette.controlBackground, opacity: session ? 1 : 0.5 }}>
          <Text style={{ fontSize: 13, fontWeight: '600', color: palette.text }}>{a.title}</Text>
          <Text style={{ fontSize: 12, color: palette.textMuted, marginTop: 2 }}>{a.detail}</Text>
        </Pressable>
      ))}
      <DialogButtons>
        {presentation === 'popover' ? (
          <Button testID="action-dialog-in-window" title="Open in a Window" kind="flat"
            onPress={() => { windowManager.closeApplicationActionDialogPopover(); windowManager.openApplicationActionDialogWindow({}); }} />
        ) : null}
        <Button testID="action-dialog-close" title="Close" onPress={close} />
      </DialogButtons>
    </View>
  );
}

export default windowRoot('action-dialog', Dialog);
