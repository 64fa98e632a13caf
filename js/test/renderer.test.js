// The batches a render, an update, a reorder and a removal send, and the frames yoga gives.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Suspense, createElement as h, use, useState } from 'react';
import { api, host, hostTree, mount, send, settle } from './harness.js';

const { View, Text } = api;

// A component whose state a test sets from outside.
function controlled(render, initial) {
  const control = {};
  function Component() {
    const [state, setState] = useState(initial);
    control.setState = setState;
    return render(state);
  }
  return [Component, control];
}

async function update(control, next) {
  control.setState(next);
  await settle();
}

const opNames = (ops) => ops.map((op) => op[0]);

test('a first render creates every view with its properties, then children lists, then frames, in one batch', () => {
  host.reset();
  const rootTag = mount(() =>
    h(View, { testID: 'outer', style: { flex: 1, flexDirection: 'row', padding: 10, backgroundColor: '#abc', borderWidth: 2, opacity: 0.5 } },
      h(View, { testID: 'a', style: { width: 50, height: 20 } }),
      h(View, { testID: 'b', style: { flex: 1, height: 30, marginLeft: 5 }, accessibilityLabel: 'B' })),
  { width: 200, height: 100 });
  assert.equal(host.batches.length, 1);
  const { ops } = host.batches[0];
  assert.deepEqual(opNames(ops), ['create', 'create', 'create', 'children', 'children', 'frame', 'frame', 'frame']);
  const tags = ops.filter((op) => op[0] === 'create').map((op) => op[1]);
  for (const tag of tags) assert.ok(tag >= 1000000 && tag % 2 === 0, `tag ${tag}`);

  const tree = hostTree(rootTag);
  const outer = [...tree.values()].find((v) => v.props.testID === 'outer');
  // Layout keys stay in JavaScript; the view's half of the style goes to the host.
  assert.deepEqual(outer.props, { testID: 'outer', backgroundColor: '#AABBCCFF', borderWidth: 2, opacity: 0.5 });
  assert.deepEqual(tree.get(rootTag).children, [outer.tag]);
  const [a, b] = outer.children.map((tag) => tree.get(tag));
  assert.deepEqual([a.props.testID, b.props.testID, b.props.accessibilityLabel], ['a', 'b', 'B']);
  assert.deepEqual(outer.frame, [0, 0, 200, 100]);
  assert.deepEqual(a.frame, [12, 12, 50, 20]);
  assert.deepEqual(b.frame, [67, 12, 121, 30]);
});

test('an update sends only what changed, null for what went away, and only the frames that moved', async () => {
  const [Component, control] = controlled((wide) =>
    h(View, { style: { flex: 1 } },
      h(View, { testID: 'first', style: { height: 10, width: wide ? 100 : 50, backgroundColor: wide ? 'red' : undefined } }),
      h(View, { testID: 'second', style: { height: 10 } }),
      h(View, { testID: 'third', style: { height: 10, width: 20 } })), false);
  const rootTag = mount(Component);
  host.reset();
  await update(control, true);
  const first = findTag(rootTag, 'first');
  assert.deepEqual(host.ops(rootTag), [
    ['update', first, { backgroundColor: '#FF0000FF' }],
    ['frame', first, 0, 0, 100, 10],
  ]);
  host.reset();
  await update(control, false);
  assert.deepEqual(host.ops(rootTag), [
    ['update', first, { backgroundColor: null }],
    ['frame', first, 0, 0, 50, 10],
  ]);
  host.reset();
  await update(control, false);
  assert.deepEqual(host.batches, [], 'a render that changes nothing sends nothing');
});

function findTag(rootTag, testID) {
  return [...hostTree(rootTag).values()].find((v) => v.props.testID === testID).tag;
}

test('a reorder sends the parent\'s exact list of children and the frames that moved, creating and deleting nothing', async () => {
  const [Component, control] = controlled((order) =>
    h(View, { style: { flex: 1 }, testID: 'list' },
      order.map((key) => h(View, { key, testID: key, style: { height: 10 } }))), ['a', 'b', 'c']);
  const rootTag = mount(Component);
  const [a, b, c] = ['a', 'b', 'c'].map((id) => findTag(rootTag, id));
  host.reset();
  await update(control, ['c', 'a', 'b']);
  const ops = host.ops(rootTag);
  assert.deepEqual(ops.filter((op) => op[0] === 'children'), [['children', findTag(rootTag, 'list'), [c, a, b]]]);
  assert.deepEqual(ops.filter((op) => op[0] === 'frame').sort((x, y) => x[1] - y[1]),
    [['frame', a, 0, 10, 400, 10], ['frame', b, 0, 20, 400, 10], ['frame', c, 0, 0, 400, 10]].sort((x, y) => x[1] - y[1]));
  assert.equal(ops.some((op) => op[0] === 'create' || op[0] === 'delete'), false);
});

test('a removal deletes every view of the subtree, after the parent\'s new list', async () => {
  const [Component, control] = controlled((show) =>
    h(View, { style: { flex: 1 }, testID: 'parent' },
      show && h(View, { testID: 'gone', style: { height: 10 } }, h(View, { testID: 'child' }), h(Text, { testID: 'label' }, 'x')),
      h(View, { testID: 'stays', style: { height: 10 } })), true);
  const rootTag = mount(Component);
  const [parent, gone, child, label, stays] = ['parent', 'gone', 'child', 'label', 'stays'].map((id) => findTag(rootTag, id));
  host.reset();
  await update(control, false);
  const ops = host.ops(rootTag);
  assert.deepEqual(opNames(ops), ['children', 'frame', 'delete', 'delete', 'delete']);
  assert.deepEqual(ops[0], ['children', parent, [stays]]);
  assert.deepEqual(ops[1], ['frame', stays, 0, 0, 400, 10]);
  assert.deepEqual(ops.slice(2).map((op) => op[1]).sort(), [gone, child, label].sort());
});

test('views mounted later are created with their subtree in the commit that places them', async () => {
  const [Component, control] = controlled((show) =>
    h(View, { style: { flex: 1 }, testID: 'parent' },
      show && h(View, { testID: 'new', style: { height: 12 } }, h(View, { testID: 'inner', style: { height: 4 } }))), false);
  const rootTag = mount(Component);
  host.reset();
  await update(control, true);
  const ops = host.ops(rootTag);
  assert.deepEqual(opNames(ops), ['create', 'create', 'children', 'children', 'frame', 'frame']);
  const tree = hostTree(rootTag);
  const created = tree.get(findTag(rootTag, 'new'));
  assert.deepEqual(created.frame, [0, 0, 400, 12]);
  assert.deepEqual(created.children, [findTag(rootTag, 'inner')]);
});

test('a root view\'s new size lays its tree out again; stopping it unmounts without sending anything', () => {
  const rootTag = mount(() => h(View, { testID: 'fill', style: { flex: 1, margin: 10 } }), { width: 100, height: 100 });
  const fill = findTag(rootTag, 'fill');
  host.reset();
  send({ type: 'rootSize', rootTag, width: 300, height: 50 });
  assert.deepEqual(host.ops(rootTag), [['frame', fill, 10, 10, 280, 30]]);
  host.reset();
  send({ type: 'stopApplication', rootTag });
  assert.deepEqual(host.batches, []);
  send({ type: 'rootSize', rootTag, width: 10, height: 10 });
  assert.deepEqual(host.batches, []);
});

test('a second runApplication for a root view replaces its tree', () => {
  const rootTag = mount(() => h(View, { testID: 'one' }));
  api.AppRegistry.registerComponent('Replacement', () => () => h(View, { testID: 'two' }));
  host.reset();
  send({ type: 'runApplication', rootTag, moduleName: 'Replacement', initialProps: {}, width: 10, height: 10 });
  const tree = hostTree(rootTag);
  assert.equal([...tree.values()].some((v) => v.props.testID === 'one'), false);
  assert.ok([...tree.values()].some((v) => v.props.testID === 'two'));
});

test('the root component receives its initial properties and its root tag', () => {
  let received;
  const rootTag = mount((props) => {
    received = props;
    return null;
  }, { initialProps: { windowKey: 'k', count: 2 } });
  assert.deepEqual(received, { windowKey: 'k', count: 2, rootTag });
});

test('content that suspends again is hidden (laid out as display none) while its fallback shows, then comes back', async () => {
  let resolve;
  const pending = new Promise((r) => {
    resolve = r;
  });
  let setWaiting;
  function Content() {
    const [waiting, set] = useState(false);
    setWaiting = set;
    return h(View, { testID: 'content', style: { height: 30 } }, waiting && h(Waiting));
  }
  function Waiting() {
    use(pending);
    return null;
  }
  const rootTag = mount(() => h(Suspense, { fallback: h(Text, { testID: 'fallback' }, 'loading') }, h(Content)));
  const content = findTag(rootTag, 'content');
  host.reset();
  setWaiting(true);
  await settle();
  const tree = hostTree(rootTag);
  assert.deepEqual(tree.get(content).frame, [0, 0, 0, 0]);
  assert.ok([...tree.values()].some((v) => v.props.testID === 'fallback'));
  resolve();
  // React shows a retried boundary's content after its fallback throttle (300 ms).
  for (let i = 0; i < 100 && hostTree(rootTag).get(content).frame[2] === 0; i++) await new Promise((r) => setTimeout(r, 10));
  const after = hostTree(rootTag);
  assert.deepEqual(after.get(content).frame, [0, 0, 400, 30]);
  assert.equal([...after.values()].some((v) => v.props.testID === 'fallback'), false);
});

test('onLayout hears a view\'s frame after the commit that gave it, and again only when it changes', async () => {
  const layouts = [];
  const [Component, control] = controlled((wide) =>
    h(View, { style: { flexDirection: 'row' } },
      h(View, { style: { width: wide ? 60 : 30, height: 10 } }),
      h(View, { testID: 'measured', style: { width: 20, height: 10 }, onLayout: (e) => layouts.push(e.nativeEvent.layout) })), false);
  const rootTag = mount(Component);
  assert.equal(hostTree(rootTag).get(findTag(rootTag, 'measured')).props.onLayout, undefined);
  await settle();
  assert.deepEqual(layouts, [{ x: 30, y: 0, width: 20, height: 10 }]);
  await update(control, true);
  await update(control, true);
  assert.deepEqual(layouts, [{ x: 30, y: 0, width: 20, height: 10 }, { x: 60, y: 0, width: 20, height: 10 }]);
});
