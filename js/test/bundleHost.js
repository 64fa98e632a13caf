// Runs a bundle as the host's engine would: in a context with nothing but the language,
// the fake host's functions and its messages.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import vm from 'node:vm';
import { createFakeHost, viewsOf } from './fakeHost.js';

export function runBundle(bundlePath, options) {
  const host = createFakeHost(options);
  const context = vm.createContext({ __vlmNative: host.native, __vlmHost: host.info });
  vm.runInContext(fs.readFileSync(bundlePath, 'utf8'), context, { filename: bundlePath });
  const send = (...messages) => context.__vlmReceive(JSON.stringify(messages));
  return {
    host,
    context,
    send,
    // Fires every pending timer once, as the host does when they are due.
    fireTimers() {
      const due = [...host.timers.keys()];
      host.timers.clear();
      if (due.length) send(...due.map((id) => ({ type: 'timer', id })));
    },
    // Lets asynchronous work (yoga's WebAssembly, promise callbacks) run, firing timers.
    async settle(condition = () => false) {
      for (let i = 0; i < 100 && !condition(); i++) {
        this.fireTimers();
        await new Promise((resolve) => setTimeout(resolve, 2));
      }
    },
    views: (rootTag) => viewsOf(host.history, rootTag),
  };
}

// A view's frame in its root view's coordinates.
export function frameInRoot(views, view) {
  let [x, y] = view.frame;
  for (let parent = views.get(view.parent); parent && parent.type !== 'root'; parent = views.get(parent.parent)) {
    x += parent.frame[0];
    y += parent.frame[1];
  }
  return [x, y, view.frame[2], view.frame[3]];
}

export const textOf = (view) => (view.props.spans || []).map((span) => span.text).join('');

export function byTestID(views, testID) {
  const view = [...views.values()].find((v) => v.props.testID === testID);
  assert.ok(view, `no view with testID ${testID}`);
  return view;
}
