import test from 'node:test';
import assert from 'node:assert/strict';
import { preferencesFromInitialProps, applyPreferenceEvent, DEFAULT_PREFERENCES, textSizes, isRecent } from './preferences.js';

test('initial properties give the preferences; bad or missing values the defaults', () => {
  assert.deepEqual(preferencesFromInitialProps(undefined), DEFAULT_PREFERENCES);
  const p = preferencesFromInitialProps({
    initialTabStripStyle: 'roundedPills', initialSessionsFollowActiveTabEnabled: false,
    initialSwitchConnectionWithActiveTabEnabled: true, initialMarkdownBaseFontSize: 17,
    initialMarkdownHeaderSize: 'small', initialRecentSessionsWindow: '1w', initialSessionDoubleClickAction: 'open',
  });
  assert.deepEqual(p, { tabStripStyle: 'roundedPills', sessionsFollowActiveTab: false, switchConnectionWithActiveTab: true,
    baseFontSize: 17, headerSize: 'small', recentSessionsWindow: '1w', sessionDoubleClickAction: 'open' });
  const bad = preferencesFromInitialProps({ initialTabStripStyle: 'ToolbarTabs', initialMarkdownBaseFontSize: 18,
    initialSessionsFollowActiveTabEnabled: 'yes' });
  assert.equal(bad.tabStripStyle, 'toolbarTabs');
  assert.equal(bad.baseFontSize, 15);
  assert.equal(bad.sessionsFollowActiveTab, true);
});

test('change events update one preference; values outside the domain change nothing', () => {
  const p = DEFAULT_PREFERENCES;
  const cases = [
    ['tabStripStyleChanged', { style: 'codeTabs' }, { tabStripStyle: 'codeTabs' }],
    ['tabStripStyleChanged', { style: 3 }, {}],
    ['markdownBaseFontSizeChanged', { baseFontSize: 16 }, { baseFontSize: 16 }],
    ['markdownBaseFontSizeChanged', { baseFontSize: 16.5 }, { baseFontSize: 16 }],
    ['markdownBaseFontSizeChanged', { baseFontSize: 18 }, {}],
    ['markdownHeaderSizeChanged', { headerSize: 'small' }, { headerSize: 'small' }],
    ['sessionsFollowActiveTabChanged', { enabled: false }, { sessionsFollowActiveTab: false }],
    ['switchConnectionWithActiveTabChanged', {}, {}],
    ['recentSessionsWindowChanged', { recentSessionsWindow: '24h' }, { recentSessionsWindow: '24h' }],
    ['sessionDoubleClickActionChanged', { sessionDoubleClickAction: 'open' }, { sessionDoubleClickAction: 'open' }],
    ['timeTrackingEnabledChanged', { enabled: true }, {}],
  ];
  for (const [name, body, change] of cases) {
    assert.deepEqual(applyPreferenceEvent(p, name, body), { ...p, ...change }, `${name} ${JSON.stringify(body)}`);
  }
  assert.deepEqual(applyPreferenceEvent(p, 'markdownHeaderSizeChanged', null), p);
});

test('header sizes follow the base size and the header-size preference', () => {
  const normal = textSizes(16, 'normal');
  const small = textSizes(16, 'small');
  assert.equal(normal.body, 16);
  assert.ok(normal.h1 > normal.h2 && normal.h2 > normal.body);
  assert.ok(small.h1 < normal.h1 && small.h2 < normal.h2 && small.h2 > small.body);
  assert.ok(textSizes(17, 'normal').h1 > textSizes(14, 'normal').h1);
  assert.equal(textSizes(99, 'normal').body, 15);
});

test('the recent-sessions window decides which sessions the sidebar lists', () => {
  const now = 10 * 24 * 3600e3;
  const twoDaysAgo = now - 2 * 24 * 3600e3;
  assert.equal(isRecent(twoDaysAgo, '24h', now), false);
  assert.equal(isRecent(twoDaysAgo, '3d', now), true);
  assert.equal(isRecent(now - 5 * 24 * 3600e3, '1w', now), true);
  assert.equal(isRecent(now - 5 * 24 * 3600e3, 'bogus', now), false);
});
