import test from 'node:test';
import assert from 'node:assert/strict';
import { SETTING_FIELDS, OFFERED, logRequest, logEvent, logTimeout, describeOutcome, requestValue, applySettingEvent } from './settings.js';

test('every setting is offered with every value its domain allows', () => {
  assert.equal(SETTING_FIELDS.length, 9);
  for (const [key, values] of Object.entries(OFFERED)) {
    const field = SETTING_FIELDS.find((f) => f.key === key);
    assert.deepEqual(field.options.map((o) => o.value), values.map(String), key);
  }
  assert.equal(requestValue('baseFontSize', '16'), 16);
  assert.equal(requestValue('timeTrackingInactivitySeconds', ' 45.5'), 45.5);
  assert.equal(requestValue('timeTrackingInactivitySeconds', 'soon'), 'soon');
  assert.equal(requestValue('recentSessionsWindow', '2w'), '2w');
});

test('each request ends applied, replaced by the value in effect, refused, or is an outside change', () => {
  let log = logRequest([], { id: 1, key: 'baseFontSize', value: 16 });
  log = logRequest(log, { id: 2, key: 'recentSessionsWindow', value: '2w' });
  log = logRequest(log, { id: 3, key: 'baseFontSize', value: 18 });
  log = logEvent(log, { id: 4, name: 'recentSessionsWindowChanged', body: { recentSessionsWindow: '3d' } });
  log = logEvent(log, { id: 5, name: 'markdownBaseFontSizeChanged', body: { baseFontSize: 16 } });
  log = logTimeout(log, 1);
  log = logTimeout(log, 3);
  log = logEvent(log, { id: 6, name: 'markdownHeaderSizeChanged', body: { headerSize: 'small' } });
  log = logEvent(log, { id: 7, name: 'systemThemeChanged', body: {} });
  assert.deepEqual(log.map(describeOutcome), [
    'Markdown headers: changed to “small” elsewhere',
    'Transcript font size: 18 refused, nothing changed',
    'Recent sessions: asked for “2w”, “3d” is in effect',
    'Transcript font size: 16 stored',
  ], 'an event answers the request that asked for its value; a late timeout changes nothing');
  const pending = logRequest([], { id: 9, key: 'timeTrackingEnabled', value: true });
  assert.equal(describeOutcome(pending[0]), 'Track time spent in sessions: asked for true…');
});

test('events keep the shown settings current', () => {
  const s = { baseFontSize: 15, timeTrackingPluginId: 'x' };
  assert.deepEqual(applySettingEvent(s, 'timeTrackingPluginIdChanged', { pluginId: 'y' }), { baseFontSize: 15, timeTrackingPluginId: 'y' });
  assert.equal(applySettingEvent(s, 'timeTrackingPluginIdChanged', {}), s);
  assert.equal(applySettingEvent(null, 'markdownBaseFontSizeChanged', { baseFontSize: 16 }), null);
});
