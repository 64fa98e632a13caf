import test from 'node:test';
import assert from 'node:assert/strict';
import { markdownBlocks } from './markdown.js';
import { sidebarWidth, composerHeight, isDoubleClick, isAtEnd, SIDEBAR, COMPOSER } from './layout.js';
import { harnessCommand, addCommand, HARNESSES } from './harness.js';
import { tabLook } from './tabStrip.js';
import { paletteFor } from './theme.js';
import { TAB_STRIP_STYLES } from './preferences.js';
import { folderOptions } from './agents.js';

test('transcript text is split into headers and paragraphs', () => {
  assert.deepEqual(markdownBlocks('# Title\nline one\nline two\n\n## Sub\n#nospace'), [
    { kind: 'h1', text: 'Title' }, { kind: 'paragraph', text: 'line one\nline two' },
    { kind: 'h2', text: 'Sub' }, { kind: 'paragraph', text: '#nospace' },
  ]);
  assert.deepEqual(markdownBlocks(undefined), []);
});

test('the sidebar and the composer keep to their bounds', () => {
  assert.equal(sidebarWidth(240, 30.4), 270);
  assert.equal(sidebarWidth(240, -500), SIDEBAR.min);
  assert.equal(sidebarWidth(240, 1e6), SIDEBAR.max);
  assert.equal(sidebarWidth(240, NaN), 240);
  assert.equal(composerHeight(52.2), 53);
  assert.equal(composerHeight(10), COMPOSER.min);
  assert.equal(composerHeight(900), COMPOSER.max);
  assert.equal(composerHeight(undefined), COMPOSER.min);
});

test('double clicks and the transcript\'s end', () => {
  assert.equal(isDoubleClick({ id: 'a', at: 1000 }, 'a', 1300), true);
  assert.equal(isDoubleClick({ id: 'a', at: 1000 }, 'b', 1300), false);
  assert.equal(isDoubleClick({ id: 'a', at: 1000 }, 'a', 1500), false);
  assert.equal(isDoubleClick(null, 'a', 1), false);
  assert.equal(isAtEnd({ offsetY: 1500, viewportHeight: 500, contentHeight: 2000 }), true);
  assert.equal(isAtEnd({ offsetY: 120, viewportHeight: 500, contentHeight: 2000 }), false);
  assert.equal(isAtEnd({ offsetY: 0, viewportHeight: 500, contentHeight: 300 }), true);
});

test('harness commands: from the event or the file, each once, an earlier run marked', () => {
  assert.equal(HARNESSES.length, 10);
  const fromEvent = harnessCommand({ command: 'top', postedAtMs: 5 }, 'event', 'run-1');
  const fromFile = harnessCommand({ command: 'top', postedAtMs: 5, runId: 'run-1' }, 'file', 'run-1');
  let list = addCommand(addCommand([], fromEvent), fromFile);
  assert.equal(list.length, 1);
  list = addCommand(list, harnessCommand({ command: 'bottom', runId: 'old' }, 'file', 'run-1'));
  assert.equal(list[0].staleRun, true);
  assert.equal(addCommand(list, harnessCommand({ postedAtMs: 1 }, 'event', '')), list);
});

test('every tab strip style draws the active tab apart from the others', () => {
  const palette = paletteFor('light');
  for (const style of TAB_STRIP_STYLES) {
    const on = tabLook(style, palette, true);
    const off = tabLook(style, palette, false);
    assert.notDeepEqual([on.box, on.text, on.indicator], [off.box, off.text, off.indicator], style);
  }
  assert.deepEqual(tabLook('unknown', palette, true), tabLook('toolbarTabs', palette, true));
});

test('working folders: recent ones first, each once', () => {
  assert.deepEqual(folderOptions(['/srv', '~/Projects', 7, ' ']).map((o) => o.value).slice(0, 3), ['/srv', '~/Projects', '~/Projects/velmora']);
});
