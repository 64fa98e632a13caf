// View events reach the handlers the elements hold; commands on refs reach the host after
// the commit that created the view.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createElement as h, useEffect, useRef, useState } from 'react';
import { api, findByTestID, host, hostTree, mount, send, settle } from './harness.js';

const { View, Text, ScrollView, Pressable, MacCheckbox, MacComboBox, VLMMacTextView, findNodeHandle } = api;

// Microtasks only: what the engine runs before the host's call returns.
async function microtasks() {
  for (let i = 0; i < 10; i++) await null;
}

const spansOf = (view) => view.props.spans.map((s) => s.text).join('');

test('event properties go to the host as true; a click\'s state change commits before the host\'s call returns', async () => {
  function Toggle() {
    const [on, setOn] = useState(false);
    return h(View, null,
      h(MacCheckbox, { testID: 'box', label: 'Agree', value: on, onChange: (e) => setOn(e.nativeEvent.value) }),
      h(Text, { testID: 'state' }, on ? 'on' : 'off'));
  }
  const rootTag = mount(Toggle);
  const box = findByTestID(rootTag, 'box');
  assert.deepEqual(box.props, { testID: 'box', label: 'Agree', value: false, onChange: true });
  host.reset();
  send({ type: 'viewEvent', tag: box.tag, name: 'onChange', body: { value: true } });
  await microtasks();
  assert.equal(findByTestID(rootTag, 'box').props.value, true);
  assert.equal(spansOf(findByTestID(rootTag, 'state')), 'on');
});

test('a handler swapped for another is called without telling the host; a removed one is cleared', async () => {
  const calls = [];
  let setMode;
  function Button() {
    const [mode, set] = useState('first');
    setMode = set;
    const onPress = mode === 'none' ? undefined : (e) => calls.push([mode, e.nativeEvent]);
    return h(View, { testID: 'button', onPress });
  }
  const rootTag = mount(Button);
  const tag = findByTestID(rootTag, 'button').tag;
  send({ type: 'viewEvent', tag, name: 'onPress', body: { x: 1, y: 2 } });
  host.reset();
  setMode('second');
  await settle();
  assert.deepEqual(host.batches, []);
  send({ type: 'viewEvent', tag, name: 'onPress', body: { x: 3, y: 4 } });
  setMode('none');
  await settle();
  assert.deepEqual(host.ops(rootTag), [['update', tag, { onPress: null }]]);
  send({ type: 'viewEvent', tag, name: 'onPress', body: {} });
  assert.deepEqual(calls, [['first', { x: 1, y: 2 }], ['second', { x: 3, y: 4 }]]);
});

test('the text input\'s events reach onChange, onSubmit and onMacContentSizeChange; its commands go out after its creation', async () => {
  const received = [];
  let ref;
  function Composer() {
    const input = useRef(null);
    ref = input;
    useEffect(() => {
      input.current.setText('draft');
      input.current.focus();
    }, []);
    return h(VLMMacTextView, {
      ref: input,
      testID: 'composer',
      placeholder: 'Message',
      fontSize: 14,
      textColor: 'labelColor',
      style: { height: 40 },
      onChange: (e) => received.push(['change', e.nativeEvent]),
      onSubmit: (e) => received.push(['submit', e.nativeEvent]),
      onMacContentSizeChange: (e) => received.push(['size', e.nativeEvent]),
    });
  }
  host.reset();
  const rootTag = mount(Composer);
  await settle();
  const input = findByTestID(rootTag, 'composer');
  // Events without event properties are not announced to the host.
  assert.deepEqual(input.props, { testID: 'composer', placeholder: 'Message', fontSize: 14, textColor: 'labelColor' });
  const ops = host.ops(rootTag);
  const created = ops.findIndex((op) => op[0] === 'create' && op[1] === input.tag);
  const commands = ops.filter((op) => op[0] === 'command');
  assert.deepEqual(commands, [['command', input.tag, 'setText', ['draft']], ['command', input.tag, 'focus', []]]);
  assert.ok(ops.indexOf(commands[0]) > created);
  assert.equal(findNodeHandle(ref.current), input.tag);

  send(
    { type: 'viewEvent', tag: input.tag, name: 'macContentSizeChange', body: { width: 0, height: 33, textLength: 2 } },
    { type: 'viewEvent', tag: input.tag, name: 'change', body: { text: 'hi' } },
    { type: 'viewEvent', tag: input.tag, name: 'submit', body: { text: 'hi' } },
  );
  assert.deepEqual(received, [
    ['size', { width: 0, height: 33, textLength: 2 }], ['change', { text: 'hi' }], ['submit', { text: 'hi' }],
  ]);
});

test('a scroll view\'s content height follows its content; scrollTo and scrollToEnd set its offset', async () => {
  let scroller;
  let setRows;
  const scrolls = [];
  function List() {
    const [rows, set] = useState(3);
    setRows = set;
    scroller = useRef(null);
    return h(ScrollView, { ref: scroller, testID: 'scroll', style: { height: 100 }, onScroll: (e) => scrolls.push(e.nativeEvent.contentOffset.y) },
      Array.from({ length: rows }, (_, i) => h(View, { key: i, style: { height: 50 } })));
  }
  const rootTag = mount(List);
  const scroll = findByTestID(rootTag, 'scroll');
  assert.equal(scroll.props.contentHeight, 150);
  assert.equal(scroll.props.onScroll, true);
  const [content] = scroll.children.map((tag) => hostTree(rootTag).get(tag));
  assert.deepEqual(content.frame, [0, 0, 400, 150]);

  setRows(10);
  await settle();
  assert.equal(findByTestID(rootTag, 'scroll').props.contentHeight, 500);

  host.reset();
  scroller.current.scrollTo({ y: 120, animated: true });
  scroller.current.scrollTo({ y: 120 });
  await microtasks();
  assert.deepEqual(host.ops(rootTag), [['update', scroll.tag, { contentOffsetY: 120 }]]);
  host.reset();
  scroller.current.scrollToEnd();
  await microtasks();
  assert.deepEqual(host.ops(rootTag), [['update', scroll.tag, { contentOffsetY: 400 }]]);

  send({ type: 'viewEvent', tag: scroll.tag, name: 'onScroll', body: { contentOffset: { x: 0, y: 42 } } });
  assert.deepEqual(scrolls, [42]);
});

test('a Pressable\'s style and children follow its pressed and hovered state', async () => {
  const presses = [];
  const rootTag = mount(() =>
    h(Pressable, {
      testID: 'p',
      onPress: () => presses.push('press'),
      style: ({ pressed }) => ({ height: 20, backgroundColor: pressed ? 'black' : 'white' }),
    }, ({ hovered }) => h(Text, { testID: 'label' }, hovered ? 'hover' : 'rest')));
  const pressable = findByTestID(rootTag, 'p');
  assert.deepEqual(pressable.props, {
    testID: 'p', backgroundColor: '#FFFFFFFF', onPress: true, onPressIn: true, onPressOut: true, onHoverIn: true, onHoverOut: true,
  });
  send({ type: 'viewEvent', tag: pressable.tag, name: 'onHoverIn', body: {} });
  send({ type: 'viewEvent', tag: pressable.tag, name: 'onPressIn', body: { x: 1, y: 1 } });
  await settle();
  assert.equal(findByTestID(rootTag, 'p').props.backgroundColor, '#000000FF');
  assert.equal(spansOf(findByTestID(rootTag, 'label')), 'hover');
  send({ type: 'viewEvent', tag: pressable.tag, name: 'onPressOut', body: {} });
  send({ type: 'viewEvent', tag: pressable.tag, name: 'onPress', body: {} });
  await settle();
  assert.equal(findByTestID(rootTag, 'p').props.backgroundColor, '#FFFFFFFF');
  assert.deepEqual(presses, ['press']);

  const plain = findByTestID(mount(() => h(Pressable, { testID: 'plain', onPress() {} })), 'plain');
  assert.deepEqual(plain.props, { testID: 'plain', onPress: true });
  const disabled = findByTestID(mount(() => h(Pressable, { testID: 'off', disabled: true, onPress() {} })), 'off');
  assert.deepEqual(disabled.props, { testID: 'off' });
});

test('list and text properties pass through as given; properties the type does not declare stay in JavaScript', () => {
  const options = [{ label: 'Alpha', value: 'a' }, { label: '', value: 'b' }];
  const rootTag = mount(() =>
    h(MacComboBox, { testID: 'combo', options, inputValue: 'x', placeholder: 'Folder', enabled: false, madeUp: 1, onSubmitValue() {} }));
  assert.deepEqual(findByTestID(rootTag, 'combo').props, {
    testID: 'combo', options, inputValue: 'x', placeholder: 'Folder', enabled: false, onSubmitValue: true,
  });
});

test('an error thrown by a handler is reported for the handler\'s root view', () => {
  const rootTag = mount(() => h(View, { testID: 'bad', onPress() { throw new TypeError('broken handler'); } }));
  host.reset();
  send({ type: 'viewEvent', tag: findByTestID(rootTag, 'bad').tag, name: 'onPress', body: {} });
  assert.deepEqual(host.errors.map(({ message, rootTag: tag, fatal }) => ({ message, tag, fatal })),
    [{ message: 'TypeError: broken handler', tag: rootTag, fatal: true }]);
  assert.match(host.errors[0].stack, /broken handler/);
  // Events for views that are gone are dropped.
  send({ type: 'viewEvent', tag: 999998, name: 'onPress', body: {} });
  assert.equal(host.errors.length, 1);
});

test('a property value with no JSON form is left out with a warning; the rest of the commit goes through', () => {
  const cyclic = [{ label: 'loop', value: 'x' }];
  cyclic[0].self = cyclic;
  host.reset();
  const rootTag = mount(() => h(MacComboBox, { testID: 'combo', options: cyclic, placeholder: 'still here' }));
  assert.deepEqual(findByTestID(rootTag, 'combo').props, { testID: 'combo', placeholder: 'still here' });
  assert.deepEqual(host.errors, []);
});
