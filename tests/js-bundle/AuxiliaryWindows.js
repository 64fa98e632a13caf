// The root components of the auxiliary windows and popovers: each shows its initial
// properties ("<Name>.props") and has the buttons that end it the way the window manager
// offers ("<Name>.submit", "<Name>.cancel", "<Name>.close").
import { useEffect, useState } from 'react';
import { NativeModules, StyleSheet, Text, View } from 'react-native';
import { Button, Outcome, styles as ui } from './ui.js';
import { brief } from './probe.js';

const windowManager = () => NativeModules.DesktopWindowManager;

function Auxiliary({ name, props, actions, children }) {
  const { rootTag, ...initialProps } = props;
  return (
    <View testID={name} style={styles.window}>
      <Text style={styles.title}>{name}</Text>
      <Outcome testID={`${name}.props`}>{brief(initialProps)}</Outcome>
      <Outcome testID={`${name}.rootTag`}>{String(rootTag)}</Outcome>
      {children}
      <View style={ui.row}>
        {Object.entries(actions).map(([action, run]) => (
          <Button key={action} testID={`${name}.${action}`} title={action} onPress={run} />
        ))}
      </View>
    </View>
  );
}

const component = (name, actions = () => ({})) =>
  function AuxiliaryComponent(props) {
    return <Auxiliary name={name} props={props} actions={actions(props)} />;
  };

export const ConnectionEditorWindow = component('ConnectionEditorWindow', () => ({
  submit: () => windowManager().submitConnectionEditor({ name: 'Edited connection', saved: true }),
  cancel: () => windowManager().cancelConnectionEditor(),
}));

export const AgentPickerWindow = component('AgentPickerWindow', () => ({
  submit: () => windowManager().submitAgentPicker({ agent: 'stand-in', folder: '/tmp' }),
  cancel: () => windowManager().cancelAgentPicker(),
}));

export const ApplicationActionDialogWindow = component('ApplicationActionDialogWindow', ({ presentation }) => ({
  close: () =>
    presentation === 'popover'
      ? windowManager().closeApplicationActionDialogPopover()
      : windowManager().closeApplicationActionDialogWindow(),
}));

export const SessionSettingsWindow = component('SessionSettingsWindow', () => ({
  close: () => windowManager().closeSessionSettingsWindow(),
}));

export const NotificationTestingWindow = component('NotificationTestingWindow', () => ({
  close: () => windowManager().closeReactWindow({ windowKey: 'notificationTesting' }),
}));

export const ActionsPopoverView = component('ActionsPopoverView', () => ({
  close: () => windowManager().closeActionsPopover(),
}));

export const MessageLimitPopoverView = component('MessageLimitPopoverView', () => ({
  close: () => windowManager().closeMessageLimitPopover(),
}));

// Shows the settings it reads ("GlobalSettingsWindow.settings").
export function GlobalSettingsWindow(props) {
  const [settings, setSettings] = useState('reading');
  useEffect(() => {
    windowManager().getDesktopGlobalSettings().then((value) => setSettings(brief(value)), (error) => setSettings(`rejected ${error.code}`));
  }, []);
  return (
    <Auxiliary name="GlobalSettingsWindow" props={props} actions={{ close: () => windowManager().closeReactWindow({ windowKey: 'globalSettings' }) }}>
      <Outcome testID="GlobalSettingsWindow.settings">{settings}</Outcome>
    </Auxiliary>
  );
}

const styles = StyleSheet.create({
  window: { flex: 1, padding: 10 },
  title: { fontSize: 15, fontWeight: 'bold', marginBottom: 6 },
});
