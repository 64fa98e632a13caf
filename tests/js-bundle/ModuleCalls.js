// A button per exported method of every native module the host lists ("call.Module.method")
// and its outcome beside it ("result.Module.method": "called", "pending", "resolved <json>"
// or "rejected <code>: <message>"). Also every DesktopWindowManager event as it arrives.
import { useEffect, useState } from 'react';
import { NativeEventEmitter, NativeModules, StyleSheet, View, findNodeHandle } from 'react-native';
import { Button, Outcome, Section, styles as ui } from './ui.js';
import { brief, probe, record, useProbe } from './probe.js';

export const WINDOW_MANAGER_EVENTS = [
  'connectionEditorSaved', 'connectionEditorCancelled', 'agentPickerSelected', 'agentPickerCancelled',
  'applicationActionDialogCancelled', 'reactWindowCancelled', 'tabStripStyleChanged', 'sessionsFollowActiveTabChanged',
  'switchConnectionWithActiveTabChanged', 'markdownBaseFontSizeChanged', 'markdownHeaderSizeChanged',
  'recentSessionsWindowChanged', 'sessionDoubleClickActionChanged', 'timeTrackingEnabledChanged',
  'timeTrackingPluginIdChanged', 'timeTrackingInactivitySecondsChanged', 'clearStoredSessionCachesRequested',
  'systemThemeChanged', 'progressiveScrollHarnessCommand',
];

// Arguments for the methods that take some; `anchorTag` is the tag of the view that
// popovers point at, `scrollTag` the tag of the scroll view of the basics section.
const ARGUMENTS = {
  'DesktopWindowManager.recordProgressiveScrollHarnessState': () => [{ source: 'test-bundle', offsetY: 0 }],
  'DesktopWindowManager.recordMarkdownGeometryHarnessState': () => [{ source: 'test-bundle' }],
  'DesktopWindowManager.recordConnectionsPanelHarnessState': () => [{ source: 'test-bundle' }],
  'DesktopWindowManager.recordDesktopWorkspaceHarnessState': () => [{ source: 'test-bundle' }],
  'DesktopWindowManager.openConnectionEditor': () => [{ connectionId: 'test-connection' }],
  'DesktopWindowManager.openAgentPicker': () => [{ title: 'New Session' }],
  'DesktopWindowManager.openApplicationActionDialogWindow': () => [{ title: 'Action' }],
  'DesktopWindowManager.openSessionSettingsWindow': () => [{ title: 'Session settings' }],
  'DesktopWindowManager.setDesktopGlobalSetting': () => [{ key: 'headerSize', value: 'small' }],
  'DesktopWindowManager.openReactWindow': () => [{ windowKey: 'testBundle', moduleName: 'NotificationTestingWindow', title: 'Test Bundle Window', width: 420, height: 300, initialProps: { openedBy: 'test-bundle' } }],
  'DesktopWindowManager.closeReactWindow': () => [{ windowKey: 'testBundle' }],
  'DesktopWindowManager.openApplicationActionDialogPopover': ({ anchorTag }) => [{ anchorTag }],
  'DesktopWindowManager.toggleActionsPopover': ({ anchorTag }) => [{ anchorTag }],
  'DesktopWindowManager.openMessageLimitPopover': ({ anchorTag }) => [{ anchorTag, popoverId: 'messageLimit' }],
  'DesktopWindowManager.submitConnectionEditor': () => [{ name: 'Test connection' }],
  'DesktopWindowManager.submitAgentPicker': () => [{ agent: 'stand-in', folder: '/tmp' }],
  'MacScrollViewMetrics.getMetrics': ({ scrollTag }) => [scrollTag],
  'MacAttachmentPicker.pick': () => [{ allowedExtensions: ['txt', 'png', 'pdf'], maxBytes: 1048576 }],
};

const methodsOf = (module) => Object.keys(module).filter((name) => name !== 'addListener' && name !== 'removeListeners');

export function call(moduleName, method, tags) {
  const key = `${moduleName}.${method}`;
  const args = ARGUMENTS[key] ? ARGUMENTS[key](tags) : [];
  const outcome = (text) => record((p) => (p.results[key] = text));
  try {
    const result = NativeModules[moduleName][method](...args);
    if (result && typeof result.then === 'function') {
      outcome('pending');
      result.then((value) => outcome(`resolved ${brief(value)}`), (error) => outcome(`rejected ${error.code}: ${error.message}`));
    } else {
      outcome('called');
    }
  } catch (error) {
    outcome(`threw ${error.message}`);
  }
}

function useWindowManagerEvents() {
  useEffect(() => {
    const emitter = new NativeEventEmitter(NativeModules.DesktopWindowManager);
    const subscriptions = WINDOW_MANAGER_EVENTS.map((name) =>
      emitter.addListener(name, (body) => record((p) => p.events.push({ name, body }))),
    );
    return () => subscriptions.forEach((subscription) => subscription.remove());
  }, []);
}

export function ModuleCalls({ anchor, scroll }) {
  useProbe();
  useWindowManagerEvents();
  const [tags, setTags] = useState({});
  useEffect(() => setTags({ anchorTag: findNodeHandle(anchor.current), scrollTag: findNodeHandle(scroll.current) }), [anchor, scroll]);
  const last = probe.events[probe.events.length - 1];
  return (
    <Section title="Native modules">
      <View style={ui.row}>
        <Outcome testID="events.count">{String(probe.events.length)}</Outcome>
        <Outcome testID="events.last">{last ? ` ${last.name} ${brief(last.body)}` : ' none'}</Outcome>
      </View>
      <View style={styles.grid}>
        {Object.keys(NativeModules).flatMap((moduleName) =>
          methodsOf(NativeModules[moduleName]).map((method) => {
            const key = `${moduleName}.${method}`;
            return (
              <View key={key} style={styles.cell}>
                <Button testID={`call.${key}`} title={method} onPress={() => call(moduleName, method, tags)} />
                <Outcome testID={`result.${key}`}>{probe.results[key] ?? ''}</Outcome>
              </View>
            );
          }),
        )}
      </View>
    </Section>
  );
}

const styles = StyleSheet.create({
  grid: { flexDirection: 'row', flexWrap: 'wrap' },
  cell: { width: 306, height: 19, flexDirection: 'row', alignItems: 'center' },
});
