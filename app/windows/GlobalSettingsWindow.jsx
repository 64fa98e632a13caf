// The desktop's global settings: read at once, changed one at a time, and each change's
// outcome shown as the window manager announces it (or does not).
import React, { useEffect, useRef, useState } from 'react';
import { View, Text, ScrollView, MacSelect, MacCheckbox, MacComboBox } from 'react-native';
import { useTheme, useDesktopEvent, nativeBody, windowManager } from '../state/desktop.js';
import { SETTING_FIELDS, fieldForKey, fieldForEvent, requestValue, logRequest, logEvent, logTimeout, describeOutcome, applySettingEvent, OUTCOME_TIMEOUT_MS } from '../state/settings.js';
import { windowRoot } from '../components/WindowFrame.jsx';
import { Heading, FormRow, Section } from '../components/Form.jsx';

const GROUPS = [
  ['Transcript', ['baseFontSize', 'headerSize']],
  ['Sessions', ['recentSessionsWindow', 'sessionDoubleClickAction', 'sessionsFollowActiveTabEnabled', 'switchConnectionWithActiveTabEnabled']],
  ['Time tracking', ['timeTrackingEnabled', 'timeTrackingPluginId', 'timeTrackingInactivitySeconds']],
];

function FieldEvent({ field, onEvent }) {
  useDesktopEvent(field.event, (body) => onEvent(field.event, body));
  return null;
}

// A combo box shows what the person types (`draft`) until the setting's answer comes.
function Control({ field, value, draft, setDraft, onRequest }) {
  const id = `setting-${field.key}`;
  const shown = value === undefined || value === null ? '' : String(value);
  if (field.kind === 'checkbox') {
    return <MacCheckbox testID={id} label={field.label} value={value === true} style={{ height: 24 }}
      onChange={(e) => onRequest(field.key, nativeBody(e).value === true)} />;
  }
  if (field.kind === 'select') {
    return <MacSelect testID={id} options={field.options} selectedValue={shown} style={{ flex: 1 }}
      onChange={(e) => onRequest(field.key, requestValue(field.key, nativeBody(e).value ?? ''))} />;
  }
  const submit = (e) => onRequest(field.key, requestValue(field.key, nativeBody(e).value ?? ''));
  return <MacComboBox testID={id} options={field.options} inputValue={draft ?? shown} style={{ flex: 1 }}
    onInputChange={(e) => setDraft(nativeBody(e).value ?? '')} onChange={submit} onSubmitValue={submit} />;
}

const OUTCOME_COLOURS = { applied: 'success', replaced: 'warning', rejected: 'danger', pending: 'textMuted', announced: 'textSecondary' };

function Settings() {
  const palette = useTheme();
  const [settings, setSettings] = useState(null);
  const [log, setLog] = useState([]);
  const [drafts, setDrafts] = useState({});
  const nextId = useRef(1);
  const dropDraft = (key) => setDrafts((d) => { const { [key]: _, ...rest } = d; return rest; });
  useEffect(() => {
    let live = true;
    windowManager.getDesktopGlobalSettings().then((s) => live && setSettings(s), () => {});
    return () => { live = false; };
  }, []);
  const onEvent = (name, body) => {
    setSettings((s) => applySettingEvent(s, name, body));
    dropDraft(fieldForEvent(name).key);
    setLog((l) => logEvent(l, { id: nextId.current++, name, body }));
  };
  const onRequest = (key, value) => {
    const id = nextId.current++;
    setLog((l) => logRequest(l, { id, key, value }));
    windowManager.setDesktopGlobalSetting({ key, value });
    setTimeout(() => {
      setLog((l) => logTimeout(l, id));
      dropDraft(key);
    }, OUTCOME_TIMEOUT_MS);
  };
  return (
    <View style={{ flex: 1 }}>
      {SETTING_FIELDS.map((f) => <FieldEvent key={f.key} field={f} onEvent={onEvent} />)}
      <Heading detail="Changes apply to every window at once.">Settings</Heading>
      {settings === null ? <Text style={{ fontSize: 13, color: palette.textMuted }}>Reading the settings…</Text> : GROUPS.map(([title, keys]) => (
        <Section key={title} title={title}>
          {keys.map((key) => {
            const field = fieldForKey(key);
            const control = <Control field={field} value={settings[key]} onRequest={onRequest}
              draft={drafts[key] ?? null} setDraft={(text) => setDrafts((d) => ({ ...d, [key]: text }))} />;
            return field.kind === 'checkbox'
              ? <View key={key} style={{ marginBottom: 6 }}>{control}</View>
              : <FormRow key={key} label={field.label}>{control}</FormRow>;
          })}
        </Section>
      ))}
      <Text style={{ fontSize: 13, fontWeight: '700', color: palette.text, marginBottom: 6 }}>Changes</Text>
      <ScrollView testID="settings-outcomes" style={{ flex: 1, minHeight: 60, backgroundColor: palette.controlBackground, borderRadius: 8 }}
        contentContainerStyle={{ paddingHorizontal: 12, paddingVertical: 8 }}>
        {log.length === 0 ? <Text style={{ fontSize: 12, color: palette.textMuted }}>Nothing changed yet.</Text> : log.map((entry, i) => (
          <Text key={entry.id} testID={`settings-outcome-${i}`} style={{ fontSize: 12, marginBottom: 3, color: palette[OUTCOME_COLOURS[entry.outcome]] }}>
            {describeOutcome(entry)}
          </Text>
        ))}
      </ScrollView>
    </View>
  );
}

export default windowRoot('global-settings', Settings);
