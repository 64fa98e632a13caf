// Text: nested elements and strings flattened into the outer view's spans, measured by the
// host at the width yoga offers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createElement as h, useState } from 'react';
import { api, host, hostTree, mount, settle } from './harness.js';

const { View, Text } = api;

const textViews = (rootTag) => [...hostTree(rootTag).values()].filter((v) => v.type === 'Text');

test('nested Text and strings become spans that inherit the attributes around them; only the outer Text is a view', () => {
  const rootTag = mount(() =>
    h(Text, { testID: 't', numberOfLines: 2, style: { fontSize: 15, color: 'blue', lineHeight: 20, textAlign: 'center', margin: 4 } },
      'plain ', 'joined ',
      h(Text, { style: { fontWeight: 'bold' } }, 'bold ', h(Text, { style: { color: '#00ff0080', fontSize: 9 } }, 'small')),
      h(Text, { style: { fontWeight: 600 } }, ' semi'),
      h(Text, { style: { fontWeight: 'whatever' } }, ''),
      ' ', 7));
  const [text, ...others] = textViews(rootTag);
  assert.equal(others.length, 0);
  assert.deepEqual(text.props, {
    testID: 't',
    numberOfLines: 2,
    lineHeight: 20,
    textAlign: 'center',
    spans: [
      { text: 'plain joined ', fontSize: 15, fontWeight: 'normal', color: '#0000FFFF' },
      { text: 'bold ', fontSize: 15, fontWeight: 'bold', color: '#0000FFFF' },
      { text: 'small', fontSize: 9, fontWeight: 'bold', color: '#00FF0080' },
      { text: ' semi', fontSize: 15, fontWeight: '600', color: '#0000FFFF' },
      { text: ' 7', fontSize: 15, fontWeight: 'normal', color: '#0000FFFF' },
    ],
  });
});

test('a Text is measured with exactly the spec it draws, at the width its parent offers', () => {
  host.reset();
  const rootTag = mount(() =>
    h(View, { style: { width: 100, padding: 10 } }, h(Text, { style: { fontSize: 10 } }, 'x'.repeat(30))), { width: 300 });
  const [text] = textViews(rootTag);
  const { spans, lineHeight, numberOfLines, textAlign } = text.props;
  assert.ok(host.measurements.length >= 1);
  for (const { spec } of host.measurements) assert.deepEqual(spec, { spans, lineHeight, numberOfLines, textAlign });
  assert.ok(host.measurements.some(({ maxWidth }) => maxWidth === 80));
  // 30 characters of 5 points in 80: two lines of 13 points.
  assert.deepEqual(text.frame, [10, 10, 80, 26]);
});

test('a Text in a row takes its own width, at most what the row offers', () => {
  host.reset();
  const rootTag = mount(() => h(View, { style: { flexDirection: 'row' } }, h(Text, null, 'abcd')));
  const [text] = textViews(rootTag);
  assert.ok(host.measurements.every(({ maxWidth }) => maxWidth === 400));
  assert.deepEqual(text.frame, [0, 0, 26, 17]);
});

test('changing a nested string updates the spans once, is measured again, and moves what follows', async () => {
  let setWord;
  function Growing() {
    const [word, set] = useState('ab');
    setWord = set;
    return h(View, { testID: 'column', style: { width: 40 } },
      h(Text, { testID: 't' }, 'x', h(Text, { style: { fontWeight: 'bold' } }, word)),
      h(View, { testID: 'below', style: { height: 5 } }));
  }
  const rootTag = mount(Growing);
  const tree = hostTree(rootTag);
  const text = [...tree.values()].find((v) => v.props.testID === 't');
  const below = [...tree.values()].find((v) => v.props.testID === 'below');
  const column = [...tree.values()].find((v) => v.props.testID === 'column');
  host.reset();
  setWord('a much longer word');
  await settle();
  const ops = host.ops(rootTag);
  assert.deepEqual(ops.filter((op) => op[0] === 'update'), [
    ['update', text.tag, { spans: [
      { text: 'x', fontSize: 13, fontWeight: 'normal' },
      { text: 'a much longer word', fontSize: 13, fontWeight: 'bold' },
    ] }],
  ]);
  assert.ok(host.measurements.length > 0);
  // 19 characters of 6.5 points in 40: four lines of 17 points.
  assert.deepEqual(ops.filter((op) => op[0] === 'frame'), [
    ['frame', column.tag, 0, 0, 40, 73], ['frame', text.tag, 0, 0, 40, 68], ['frame', below.tag, 0, 68, 40, 5],
  ]);
});

test('strings outside a Text and views inside one are errors of the render', () => {
  host.reset();
  const outside = mount(() => h(View, null, 'loose'));
  const inside = mount(() => h(Text, null, h(View)));
  assert.deepEqual(host.errors.map(({ rootTag, fatal }) => [rootTag, fatal]), [[outside, true], [inside, true]]);
  assert.match(host.errors[0].message, /Text strings must be rendered within a <Text> component/);
  assert.match(host.errors[1].message, /<View> cannot be nested inside <Text>/);
  assert.match(host.errors[1].stack, /Component stack/);
});

test('a text change that every size yoga was given survives lays nothing out again', async () => {
  let setLabel;
  function Row() {
    const [label, set] = useState('abc');
    setLabel = set;
    return h(View, { style: { width: 200 } }, h(Text, { testID: 'label' }, label), h(View, { style: { height: 5 } }));
  }
  const rootTag = mount(Row);
  const text = textViews(rootTag)[0];
  host.reset();
  setLabel('abd');
  await settle();
  // The host measured the new text, found the same size, and only the spans changed.
  assert.ok(host.measurements.some(({ spec }) => spec.spans[0].text === 'abd'));
  assert.deepEqual(host.ops(rootTag), [['update', text.tag, { spans: [{ text: 'abd', fontSize: 13, fontWeight: 'normal' }] }]]);
  host.reset();
  setLabel('x'.repeat(40));
  await settle();
  assert.deepEqual(hostTree(rootTag).get(text.tag).frame, [0, 0, 200, 34]);
});
