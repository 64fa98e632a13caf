// Loads the package against the fake native side and plays the host's messages into it.
import { installFakeHost, viewsOf } from './fakeHost.js';

export const host = installFakeHost();

export const { receive } = await import('../src/runtime/messages.js');
export const timers = await import('../src/runtime/timers.js');
export const api = await import('../src/index.js');
const { yogaReady } = await import('../src/renderer/yoga.js');
await yogaReady;

export function send(...messages) {
  receive(JSON.stringify(messages));
}

// Lets React's scheduled work (effects, default-priority updates) and promise callbacks run.
export async function settle() {
  for (let i = 0; i < 10; i++) await new Promise((resolve) => setImmediate(resolve));
}

let nextRootTag = 11;

// Mounts a component in a fresh root view and answers its tag.
export function mount(component, { width = 400, height = 300, initialProps = {} } = {}) {
  const rootTag = nextRootTag;
  nextRootTag += 2;
  const moduleName = `TestRoot${rootTag}`;
  api.AppRegistry.registerComponent(moduleName, () => component);
  send({ type: 'runApplication', rootTag, moduleName, initialProps, width, height });
  return rootTag;
}

// The views the host would hold for a root after applying every batch sent for it so far.
export const hostTree = (rootTag) => viewsOf(host.history, rootTag);

export function findByTestID(rootTag, testID) {
  for (const view of hostTree(rootTag).values()) if (view.props.testID === testID) return view;
  return undefined;
}
