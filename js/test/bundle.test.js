// The bundle script's output runs where only the language and the host's functions exist,
// as in the host's engine: no Node APIs, no timers but the package's own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { bundle } from '../scripts/bundle.mjs';
import { runBundle, textOf } from './bundleHost.js';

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

for (const dev of [false, true]) {
  test(`a ${dev ? 'development' : 'production'} bundle mounts its component and runs its timers in a bare context`, async () => {
    const folder = writeApplication();
    const output = path.join(folder, 'main.jsbundle');
    await bundle(path.join(folder, 'index.js'), output, { dev });
    assert.equal(fs.readFileSync(output, 'utf8').includes('process.env'), false);

    const engine = runBundle(output);
    const { host, context } = engine;
    assert.deepEqual({ ...context.probe }, { hasProcess: false, timers: 'function', console: 'function' });

    // Sent before yoga has loaded: held, then run.
    engine.send({ type: 'runApplication', rootTag: 1, moduleName: 'Main', initialProps: { greeting: 'Hi' }, width: 300, height: 200 });
    await engine.settle(() => host.batches.length > 0);
    const text = [...engine.views(1).values()].find((v) => v.type === 'Text');
    assert.equal(textOf(text), 'Hi 0');
    assert.deepEqual(text.frame, [8, 8, 284, 17]);

    // React's scheduler and the component's timeout both run on the host's timers.
    await engine.settle(() => textOf(engine.views(1).get(text.tag)) === 'Hi 1');
    assert.equal(textOf(engine.views(1).get(text.tag)), 'Hi 1');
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
