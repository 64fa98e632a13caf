// The bundled application in a bare context, with the package's fake native side playing
// the host: tests press views by testID, send the window manager's events, answer its
// promises and run its timers, as the host would.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { fileURLToPath } from 'node:url';
import { bundle } from '../../js/scripts/bundle.mjs';
import { createFakeHost } from '../../js/test/fakeHost.js';

const here = path.dirname(fileURLToPath(import.meta.url));
let source = null;

async function bundledApplication() {
  if (source === null) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vlm-app-'));
    const output = path.join(folder, 'main.jsbundle');
    await bundle(path.join(here, '..', 'index.js'), output, { dev: true });
    source = fs.readFileSync(output, 'utf8');
    fs.rmSync(folder, { recursive: true });
  }
  return source;
}

const tick = () => new Promise((resolve) => setImmediate(resolve));

export async function startApplication({ appearance = 'light' } = {}) {
  const host = createFakeHost({ appearance });
  const context = vm.createContext({ __vlmNative: host.native, __vlmHost: host.info });
  vm.runInContext(await bundledApplication(), context);
  let nextRoot = 1;
  const answered = new Set();
  const app = {
    host,
    send(...messages) {
      context.__vlmReceive(JSON.stringify(messages));
    },
    // Lets promise callbacks, effects and React's scheduled work run; `timers` also fires
    // every timer that is due by then (the stand-in's delay, the settings window's wait).
    async settle({ timers = false } = {}) {
      for (let i = 0; i < 20; i++) {
        await tick();
        const due = [...host.timers.keys()].filter((id) => timers || host.timers.get(id) <= 1);
        for (const id of due) host.timers.delete(id);
        if (due.length) app.send(...due.map((id) => ({ type: 'timer', id })));
      }
    },
    async run(moduleName, initialProps = {}, width = 1000, height = 700) {
      const rootTag = nextRoot;
      nextRoot += 2;
      app.send({ type: 'runApplication', rootTag, moduleName, initialProps, width, height });
      // The layout engine loads its WebAssembly first: the first mount may wait for it.
      for (let i = 0; i < 400 && !host.history.some((b) => b.rootTag === rootTag); i++) {
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
      await app.settle();
      return rootTag;
    },
    views(rootTag) {
      const views = new Map([[rootTag, { tag: rootTag, type: 'root', props: {}, children: [] }]]);
      for (const batch of host.history.filter((b) => b.rootTag === rootTag)) {
        for (const [op, tag, ...rest] of batch.ops) {
          if (op === 'create') views.set(tag, { tag, type: rest[0], props: { ...rest[1] }, children: [], frame: null });
          else if (op === 'update') {
            for (const [key, value] of Object.entries(rest[0])) {
              if (value === null) delete views.get(tag).props[key];
              else views.get(tag).props[key] = value;
            }
          } else if (op === 'children') views.get(tag).children = rest[0];
          else if (op === 'frame') views.get(tag).frame = rest;
          else if (op === 'delete') views.delete(tag);
        }
      }
      return views;
    },
    find(rootTag, testID) {
      for (const view of app.views(rootTag).values()) if (view.props.testID === testID) return view;
      return null;
    },
    // Every text shown in a root, in tree order.
    texts(rootTag) {
      const views = app.views(rootTag);
      const out = [];
      const walk = (tag) => {
        const v = views.get(tag);
        if (!v) return;
        if (v.props.spans) out.push(v.props.spans.map((s) => s.text).join(''));
        v.children.forEach(walk);
      };
      walk(rootTag);
      return out;
    },
    text(rootTag, testID) {
      const v = app.find(rootTag, testID);
      return v?.props.spans ? v.props.spans.map((s) => s.text).join('') : null;
    },
    async viewEvent(rootTag, testID, name, body = {}) {
      const view = app.find(rootTag, testID);
      if (!view) throw new Error(`no view ${testID}`);
      app.send({ type: 'viewEvent', tag: view.tag, name, body });
      await app.settle();
    },
    press: (rootTag, testID) => app.viewEvent(rootTag, testID, 'onPress', { x: 1, y: 1 }),
    async moduleEvent(name, body = {}, module = 'DesktopWindowManager') {
      app.send({ type: 'moduleEvent', module, name, body });
      await app.settle();
    },
    calls(method) {
      return host.moduleCalls.filter((c) => c.method === method);
    },
    // Settles every promise call of the method not answered yet.
    async answer(method, outcome) {
      const pending = app.calls(method).filter((c) => c.callId && !answered.has(c.callId));
      for (const call of pending) {
        answered.add(call.callId);
        app.send({ type: 'promise', callId: call.callId, ...outcome });
      }
      await app.settle();
      return pending.length;
    },
  };
  return app;
}
