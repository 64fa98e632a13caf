// The message limit popover: how many messages the active session has sent, and the limit.
import React from 'react';
import { View, Text, MacSelect } from 'react-native';
import { useTheme, useAppState, nativeBody, windowManager } from '../state/desktop.js';
import { appStore } from '../state/appStore.js';
import { findSession, userMessageCount, MESSAGE_LIMITS } from '../state/sessions.js';
import { windowRoot } from '../components/WindowFrame.jsx';
import Button from '../components/Button.jsx';
import { Heading, FormRow, DialogButtons } from '../components/Form.jsx';

function Limit() {
  const palette = useTheme();
  const limit = useAppState((s) => s.messageLimit);
  const used = useAppState((s) => userMessageCount(findSession(s, s.activeSessionId)));
  return (
    <View style={{ flex: 1 }}>
      <Heading detail={`${used} of ${limit} messages sent in this session.`}>Message Limit</Heading>
      <FormRow label="Messages per session" labelWidth={150}>
        <MacSelect testID="message-limit-select" options={MESSAGE_LIMITS.map((n) => ({ label: String(n), value: String(n) }))}
          selectedValue={String(limit)} onChange={(e) => appStore.dispatch({ type: 'setMessageLimit', limit: nativeBody(e).value })} style={{ flex: 1 }} />
      </FormRow>
      <Text style={{ fontSize: 12, color: palette.textMuted }}>A session past its limit takes no more messages.</Text>
      <DialogButtons>
        <Button testID="message-limit-done" title="Done" onPress={() => windowManager.closeMessageLimitPopover()} />
      </DialogButtons>
    </View>
  );
}

export default windowRoot('message-limit', Limit);
