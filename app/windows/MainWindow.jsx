// The main window: sessions sidebar, tab strip, transcript and composer, following the
// desktop's preferences and news.
import React, { useState } from 'react';
import { View, Text, findNodeHandle } from 'react-native';
import { useAppState, useDesktopEvent, windowManager, useTheme } from '../state/desktop.js';
import { appStore, sendMessage, clearSessions } from '../state/appStore.js';
import { preferencesFromInitialProps, applyPreferenceEvent, PREFERENCE_EVENTS, textSizes } from '../state/preferences.js';
import { findSession, userMessageCount, canSend } from '../state/sessions.js';
import { agentName, agentOptions, folderOptions, AGENTS } from '../state/agents.js';
import { SIDEBAR } from '../state/layout.js';
import { windowRoot } from '../components/WindowFrame.jsx';
import Sidebar from '../components/Sidebar.jsx';
import DragHandle from '../components/DragHandle.jsx';
import TabStrip from '../components/TabStrip.jsx';
import Transcript from '../components/Transcript.jsx';
import Composer from '../components/Composer.jsx';
import StatusBar from '../components/StatusBar.jsx';
import NotificationRail from '../components/NotificationRail.jsx';
import Button from '../components/Button.jsx';
import Separator from '../components/Separator.jsx';

const dispatch = (action) => appStore.dispatch(action);
const status = (text) => dispatch({ type: 'setStatus', text });

function PreferenceEvent({ name, onChange }) {
  useDesktopEvent(name, (body) => onChange(name, body));
  return null;
}

function SessionHeader({ session }) {
  const palette = useTheme();
  const headerAnchor = React.useRef(null);
  return (
    <View style={{ flexDirection: 'row', alignItems: 'center', paddingHorizontal: 24, paddingVertical: 10 }}>
      <View style={{ flex: 1 }}>
        <Text testID="session-title" numberOfLines={1} style={{ fontSize: 15, fontWeight: '700', color: palette.text }}>{session.title}</Text>
        <Text numberOfLines={1} style={{ fontSize: 12, color: palette.textMuted, marginTop: 2 }}>
          {`${agentName(session.agentId)} · ${session.folder}`}
        </Text>
      </View>
      <Button testID="session-settings" title="Session Settings…" compact
        onPress={() => windowManager.openSessionSettingsWindow({ title: `Settings of ${session.title}` })} />
      <View ref={headerAnchor} collapsable={false} style={{ marginLeft: 8 }}>
        <Button testID="session-action-dialog" title="Run Action…" compact
          onPress={() => windowManager.openApplicationActionDialogPopover({ anchorTag: findNodeHandle(headerAnchor.current), width: 340, height: 310 })} />
      </View>
    </View>
  );
}

function MainContent(initialProps) {
  const [preferences, setPreferences] = useState(() => preferencesFromInitialProps(initialProps));
  const [width, setWidth] = useState(SIDEBAR.initial);
  const state = useAppState((s) => s);
  const session = findSession(state, state.activeSessionId);
  const connection = state.connections.find((c) => c.id === state.currentConnectionId);
  const tabPreferences = { sessionsFollowActiveTab: preferences.sessionsFollowActiveTab, switchConnectionWithActiveTab: preferences.switchConnectionWithActiveTab };

  useDesktopEvent('clearStoredSessionCachesRequested', clearSessions);
  useDesktopEvent('agentPickerSelected', (body) => {
    const agentId = AGENTS.some((a) => a.id === body.agentId) ? body.agentId : AGENTS[0].id;
    dispatch({ type: 'addSession', agentId, folder: body.folder, title: body.title, now: Date.now() });
    status(`Session with ${agentName(agentId)} started`);
  });
  useDesktopEvent('agentPickerCancelled', () => status('New session cancelled'));
  useDesktopEvent('connectionEditorSaved', (body) => dispatch({ type: 'saveConnection', connection: body.connection ?? body }));
  useDesktopEvent('connectionEditorCancelled', () => status('Connection left unchanged'));
  useDesktopEvent('applicationActionDialogCancelled', () => status('Action dialog dismissed'));
  useDesktopEvent('reactWindowCancelled', (body) => status(`Window “${body.windowKey}” closed`));

  const openAgentPicker = () => windowManager.openAgentPicker({
    agents: agentOptions(),
    folders: folderOptions(state.sessions.map((s) => s.folder)),
  });
  const onSend = (text, attachment) => {
    if (!session) return false;
    if (!canSend(state, session.id) && !session.waiting) {
      status(`Message limit of ${state.messageLimit} reached in this session`);
      return false;
    }
    return sendMessage(session.id, text, attachment);
  };

  return (
    <View style={{ flex: 1 }}>
      {PREFERENCE_EVENTS.map((name) => (
        <PreferenceEvent key={name} name={name} onChange={(n, body) => setPreferences((p) => applyPreferenceEvent(p, n, body))} />
      ))}
      <View style={{ flex: 1, flexDirection: 'row' }}>
        <Sidebar sessions={state.sessions} selectedId={state.selectedSessionId} width={width} preferences={preferences}
          connectionName={connection?.name ?? 'None'}
          onSelect={(id) => dispatch({ type: 'selectSession', id })}
          onOpen={(id) => dispatch({ type: 'selectSession', id, pin: true })}
          onNewSession={openAgentPicker}
          onEditConnection={() => windowManager.openConnectionEditor({ connection: connection ?? null })} />
        <DragHandle width={width} onWidth={setWidth} />
        <View style={{ flex: 1 }}>
          <TabStrip styleName={preferences.tabStripStyle} tabs={state.tabs} sessions={state.sessions} activeId={state.activeSessionId}
            onActivate={(id) => dispatch({ type: 'activateTab', id, ...tabPreferences })}
            onClose={(id) => dispatch({ type: 'closeTab', id, ...tabPreferences })} />
          {session ? <SessionHeader session={session} /> : null}
          {session ? <Separator /> : null}
          <Transcript session={session} sizes={textSizes(preferences.baseFontSize, preferences.headerSize)} />
          <Composer enabled={!!session} busy={!!session?.waiting} onSend={onSend}
            used={userMessageCount(session)} limit={state.messageLimit} />
        </View>
      </View>
      <StatusBar status={state.status} preferences={preferences} />
      <NotificationRail notifications={state.notifications} onDismiss={(id) => dispatch({ type: 'dismissNotification', id })} />
    </View>
  );
}

export default windowRoot('main-window', MainContent, { padded: false });
