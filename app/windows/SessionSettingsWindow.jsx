// Settings of the active session: its title and its agent.
import React, { useState } from 'react';
import { View, Text, MacComboBox, MacSelect } from 'react-native';
import { useTheme, useAppState, nativeBody, windowManager } from '../state/desktop.js';
import { appStore } from '../state/appStore.js';
import { findSession, userMessageCount } from '../state/sessions.js';
import { agentOptions } from '../state/agents.js';
import { windowRoot } from '../components/WindowFrame.jsx';
import Button from '../components/Button.jsx';
import { Heading, FormRow, Section, DialogButtons } from '../components/Form.jsx';

function Settings() {
  const palette = useTheme();
  const session = useAppState((s) => findSession(s, s.activeSessionId));
  const [title, setTitle] = useState(session?.title ?? '');
  if (!session) {
    return (
      <View style={{ flex: 1 }}>
        <Heading detail="No session is open.">Session Settings</Heading>
        <DialogButtons><Button testID="session-settings-close" title="Close" onPress={() => windowManager.closeSessionSettingsWindow()} /></DialogButtons>
      </View>
    );
  }
  const save = () => {
    appStore.dispatch({ type: 'renameSession', id: session.id, title });
    windowManager.closeSessionSettingsWindow();
  };
  return (
    <View style={{ flex: 1 }}>
      <Heading detail={`${userMessageCount(session)} messages sent · working in ${session.folder}`}>Session Settings</Heading>
      <Section>
        <FormRow label="Title">
          <MacComboBox testID="session-settings-title" options={[]} inputValue={title} placeholder="Session title"
            onInputChange={(e) => setTitle(nativeBody(e).value ?? '')} onSubmitValue={save} style={{ flex: 1 }} />
        </FormRow>
        <FormRow label="Agent">
          <MacSelect testID="session-settings-agent" options={agentOptions()} selectedValue={session.agentId} enabled={false} style={{ flex: 1 }} />
        </FormRow>
        <Text style={{ fontSize: 12, color: palette.textMuted }}>The agent of a session is chosen when it starts.</Text>
      </Section>
      <DialogButtons>
        <Button testID="session-settings-cancel" title="Cancel" onPress={() => windowManager.closeSessionSettingsWindow()} />
        <Button testID="session-settings-save" title="Save" kind="primary" disabled={!title.trim()} onPress={save} />
      </DialogButtons>
    </View>
  );
}

export default windowRoot('session-settings', Settings);
