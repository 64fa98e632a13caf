// The bundle script's output runs where only the language and the host's functions exist,
// as in the host's engine: no Node APIs, no timers but the package's own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { bundle } from '../scripts/bundle.mjs';
import { createFakeHost } from './fakeHost.js';

const APP = `
import { useEffect, useState } from 'react';
import { AppRegistry, Text, View } from 'react-native';

function Main({ greeting }) {
  const [count, setCount] = useState(0);
  useEffect(() => {
    const id = setTimeout(() => setCount(1), 50);
    return () => clearTimeout(id);
  }, []);
  return (
    <View style={{ flex: 1, padding: 8 }}>
      <Text testID="count">{greeting} {count}</Text>
    </View>
  );
}
AppRegistry.registerComponent('Main', () => Main);
globalThis.probe = { hasProcess: typeof process !== 'undefined', timers: typeof setTimeout, console: typeof console.log };
`;

// An application folder outside the package, with no node_modules of its own.
function writeApplication() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-bundle-'));
  fs.writeFileSync(path.join(folder, 'index.js'), APP);
  return folder;
}

async function until(condition) {
  for (let i = 0; i < 200 && !condition(); i++) await new Promise((resolve) => setTimeout(resolve, 5));
  assert.ok(condition(), 'timed out');
}

function fireTimers(host, context) {
  const due = [...host.timers.keys()];
  host.timers.clear();
  context.__vlmReceive(JSON.stringify(due.map((id) => ({ type: 'timer', id }))));
}

const spansText = (props) => props.spans.map((span) => span.text).join('');

for (const dev of [false, true]) {
  test(`a ${dev ? 'development' : 'production'} bundle mounts its component and runs its timers in a bare context`, async () => {
    const folder = writeApplication();
    const output = path.join(folder, 'main.jsbundle');
    await bundle(path.join(folder, 'index.js'), output, { dev });
    const source = fs.readFileSync(output, 'utf8');
    assert.equal(source.includes('process.env'), false);

    const host = createFakeHost();
    const context = vm.createContext({ __vlmNative: host.native, __vlmHost: host.info });
    vm.runInContext(source, context);
    assert.deepEqual({ ...context.probe }, { hasProcess: false, timers: 'function', console: 'function' });

    // Sent before yoga has loaded: held, then run.
    context.__vlmReceive(JSON.stringify([
      { type: 'runApplication', rootTag: 1, moduleName: 'Main', initialProps: { greeting: 'Hi' }, width: 300, height: 200 },
    ]));
    await until(() => host.batches.length > 0);
    const created = host.batches[0].ops.find((op) => op[0] === 'create' && op[2] === 'Text');
    assert.equal(spansText(created[3]), 'Hi 0');
    assert.deepEqual(host.batches[0].ops.find((op) => op[0] === 'frame' && op[1] === created[1]).slice(2), [8, 8, 284, 17]);

    // React's scheduler and the component's timeout both run on the host's timers.
    for (let i = 0; i < 10 && !host.batches.some((b) => b.ops.some((op) => op[0] === 'update')); i++) {
      fireTimers(host, context);
      await new Promise((resolve) => setImmediate(resolve));
    }
    const update = host.batches.flatMap((b) => b.ops).find((op) => op[0] === 'update');
    assert.equal(spansText(update[2]), 'Hi 1');
    assert.deepEqual(host.errors, []);
    fs.rmSync(folder, { recursive: true });
  });
}

test('a bundle that does not build fails with the reason', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-bundle-'));
  fs.writeFileSync(path.join(folder, 'index.js'), "import 'no-such-package';\n");
  await assert.rejects(bundle(path.join(folder, 'index.js'), path.join(folder, 'out.js')), /no-such-package/);
  fs.rmSync(folder, { recursive: true });
});
