// The end-to-end tests' bundle: every view type and every native module method in use,
// with what happened shown in Texts a driver finds by testID (ui.find / ui.view) and kept
// in `globalThis.testBundle` ({results, events, viewEvents}) for js.eval.
//
// Main window ("VelmoraControlDesktopRN", what a plain launch mounts):
//   initialProps, rootTag          the root's initial properties (JSON) and its root tag
//   view, text                     a View with background and border; a Text with nested spans
//   colorScheme                    useColorScheme(): "light" or "dark"
//   timer.timeout / .interval / .immediate
//                                  "fired" after 20 ms; 3 after three 10 ms ticks; "ran"
//   pressable, pressable.state, pressable.count
//                                  a Pressable: "idle" / "hovered" / "pressed"; presses counted
//   scroll, scroll.row0..19, scroll.offset, scroll.toEnd, scroll.toTop
//                                  a ScrollView of 20 rows, its onScroll offset, buttons that
//                                  call scrollToEnd() and scrollTo({y: 0}) on its ref
//   error.handler / .render / .timer / .rejection
//                                  buttons that throw in a handler, in render, in a timer, or
//                                  leave a rejected promise unhandled
//   checkbox, checkbox.value       MacCheckbox (controlled) and its value
//   combo, combo.input / .change / .submit
//                                  MacComboBox: onInputChange (controlled), onChange, onSubmitValue
//   select, select.value           MacSelect (controlled) and the chosen value
//   drag, drag.last                MacDragView (keyboard adjustable): its last event and body
//   textInput, textInput.change / .submit / .height, textInput.setText, textInput.focus
//                                  VLMMacTextView: its change, submit and content height; buttons
//                                  that send its setText("set by command") and focus commands
//   call.<Module>.<method>, result.<Module>.<method>
//                                  a button per exported method of every module the host lists,
//                                  and its outcome: "called", "pending", "resolved <json>",
//                                  "rejected <code>: <message>". Popovers anchor at `view`;
//                                  getMetrics asks about `scroll`
//   events.count, events.last      DesktopWindowManager events received (listened to from mount)
// Auxiliary windows and popovers (ConnectionEditorWindow, AgentPickerWindow,
// ApplicationActionDialogWindow, SessionSettingsWindow, GlobalSettingsWindow,
// NotificationTestingWindow, ActionsPopoverView, MessageLimitPopoverView):
//   <Name>, <Name>.props, <Name>.rootTag
//                                  the root view, its initial properties (JSON) and root tag
//   <Name>.submit / .cancel / .close
//                                  submit or cancel (connection editor, agent picker) or close it
//   GlobalSettingsWindow.settings  what getDesktopGlobalSettings resolved with
import { AppRegistry } from 'react-native';
import { MainWindow } from './MainWindow.js';
import * as auxiliary from './AuxiliaryWindows.js';

AppRegistry.registerComponent('VelmoraControlDesktopRN', () => MainWindow);
for (const [name, component] of Object.entries(auxiliary)) AppRegistry.registerComponent(name, () => component);
