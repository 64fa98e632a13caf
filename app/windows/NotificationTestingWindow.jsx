// Notification testing (Develop menu): posts in-app notifications of each kind, shown on
// the main window's rail.
import React, { useState } from 'react';
import { View, Text, MacSelect, MacComboBox } from 'react-native';
import { useTheme, useAppState, nativeBody } from '../state/desktop.js';
import { appStore } from '../state/appStore.js';
import { windowRoot } from '../components/WindowFrame.jsx';
import Button from '../components/Button.jsx';
import { NOTIFICATION_KINDS } from '../components/NotificationRail.jsx';
import { Heading, FormRow, Section } from '../components/Form.jsx';

const KIND_OPTIONS = [
  { label: 'Information', value: 'notification' }, { label: 'Success', value: 'success' },
  { label: 'Warning', value: 'warning' }, { label: 'Problem', value: 'danger' },
];

function Tester() {
  const palette = useTheme();
  const notifications = useAppState((s) => s.notifications);
  const [kind, setKind] = useState('notification');
  const [title, setTitle] = useState('Test notification');
  const [body, setBody] = useState('Posted from Notification Testing.');
  const post = () => title.trim() && appStore.dispatch({ type: 'postNotification', kind, title: title.trim(), body: body.trim(), now: Date.now() });
  const text = (set) => (e) => set(nativeBody(e).value ?? '');
  return (
    <View style={{ flex: 1 }}>
      <Heading detail="Notifications appear at the bottom right of the main window.">Notification Testing</Heading>
      <Section>
        <FormRow label="Kind" labelWidth={90}>
          <MacSelect testID="notification-kind" options={KIND_OPTIONS} selectedValue={kind}
            onChange={(e) => NOTIFICATION_KINDS.includes(nativeBody(e).value) && setKind(nativeBody(e).value)} style={{ flex: 1 }} />
        </FormRow>
        <FormRow label="Title" labelWidth={90}>
          <MacComboBox testID="notification-title" options={[]} inputValue={title} onInputChange={text(setTitle)} onSubmitValue={post} style={{ flex: 1 }} />
        </FormRow>
        <FormRow label="Text" labelWidth={90}>
          <MacComboBox testID="notification-body" options={[]} inputValue={body} onInputChange={text(setBody)} onSubmitValue={post} style={{ flex: 1 }} />
        </FormRow>
        <View style={{ flexDirection: 'row', justifyContent: 'flex-end', gap: 8, marginBottom: 6 }}>
          <Button testID="notification-clear" title="Dismiss All" disabled={notifications.length === 0}
            onPress={() => notifications.forEach((n) => appStore.dispatch({ type: 'dismissNotification', id: n.id }))} />
          <Button testID="notification-post" title="Post" kind="primary" disabled={!title.trim()} onPress={post} />
        </View>
      </Section>
      <Text testID="notification-count" style={{ fontSize: 12, color: palette.textMuted }}>
        {notifications.length === 0 ? 'No notification is shown.' : `${notifications.length} shown in the main window.`}
      </Text>
    </View>
  );
}

export default windowRoot('notification-testing', Tester);
