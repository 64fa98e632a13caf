// StyleSheet, Platform and colours in the host's form.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { api } from './harness.js';

const { StyleSheet, Platform, processColor, PlatformColor } = api;

test('StyleSheet flattens nested arrays left to right, skipping empty entries', () => {
  const styles = StyleSheet.create({ a: { width: 1, height: 2 }, b: { height: 3 } });
  assert.deepEqual(StyleSheet.flatten([styles.a, null, false, [styles.b, { width: 4 }], undefined]), { width: 4, height: 3 });
  assert.equal(StyleSheet.flatten(styles.a), styles.a);
  assert.equal(StyleSheet.flatten(null), undefined);
  assert.deepEqual(StyleSheet.compose(styles.a, styles.b), [styles.a, styles.b]);
  assert.equal(StyleSheet.compose(null, styles.b), styles.b);
  assert.deepEqual(StyleSheet.absoluteFill, { position: 'absolute', left: 0, right: 0, top: 0, bottom: 0 });
  assert.equal(StyleSheet.hairlineWidth, 1);
});

test('Platform is linux', () => {
  assert.equal(Platform.OS, 'linux');
  assert.equal(Platform.select({ macos: 1, linux: 2, default: 3 }), 2);
  assert.equal(Platform.select({ ios: 1, native: 4, default: 3 }), 4);
  assert.equal(Platform.select({ ios: 1, default: 3 }), 3);
});

test('colours become "#RRGGBBAA" texts or system colour names', () => {
  const cases = [
    ['#abc', '#AABBCCFF'],
    ['#abcd', '#AABBCCDD'],
    ['#FF8000', '#FF8000FF'],
    ['#ff800080', '#FF800080'],
    ['rgb(255, 128, 0)', '#FF8000FF'],
    ['rgba(255, 128, 0, 0.500)', '#FF800080'],
    ['rgba(100%, 0%, 0%, 0.25)', '#FF000040'],
    ['rgb(300 -5 0 / 2)', '#FF0000FF'],
    ['hsl(120, 100%, 50%)', '#00FF00FF'],
    ['hsla(0, 100%, 50%, 0.5)', '#FF000080'],
    ['red', '#FF0000FF'],
    ['Transparent', '#00000000'],
    ['rebeccapurple', '#663399FF'],
    ['labelColor', 'labelColor'],
    ['controlAccentColor', 'controlAccentColor'],
    [PlatformColor('separatorColor', 'gray'), 'separatorColor'],
    [null, null],
    ['#12', undefined],
    ['#ggg', undefined],
    ['rgb(1, 2)', undefined],
    ['notacolour', undefined],
    [0xff0000ff, undefined],
  ];
  for (const [input, expected] of cases) assert.equal(processColor(input), expected, JSON.stringify(input));
});
