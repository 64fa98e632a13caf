// The host's own application: every root component the host may ask for, registered by name.
import { AppRegistry } from 'react-native';
import MainWindow from './windows/MainWindow.jsx';
import AgentPickerWindow from './windows/AgentPickerWindow.jsx';
import ConnectionEditorWindow from './windows/ConnectionEditorWindow.jsx';
import ApplicationActionDialogWindow from './windows/ApplicationActionDialogWindow.jsx';
import SessionSettingsWindow from './windows/SessionSettingsWindow.jsx';
import GlobalSettingsWindow from './windows/GlobalSettingsWindow.jsx';
import NotificationTestingWindow from './windows/NotificationTestingWindow.jsx';
import ActionsPopoverView from './windows/ActionsPopoverView.jsx';
import MessageLimitPopoverView from './windows/MessageLimitPopoverView.jsx';
import { harnessComponent } from './windows/HarnessView.jsx';
import { HARNESSES } from './state/harness.js';

const ROOTS = {
  VelmoraControlDesktopRN: MainWindow,
  AgentPickerWindow,
  ConnectionEditorWindow,
  ApplicationActionDialogWindow,
  SessionSettingsWindow,
  GlobalSettingsWindow,
  NotificationTestingWindow,
  ActionsPopoverView,
  MessageLimitPopoverView,
};

for (const [name, component] of Object.entries(ROOTS)) AppRegistry.registerComponent(name, () => component);
for (const { name, recorder } of HARNESSES) AppRegistry.registerComponent(name, () => harnessComponent(name, recorder));
