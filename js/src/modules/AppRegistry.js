// Root components by name. The host's runApplication mounts one in a root view; root
// messages wait until yoga has loaded, in the order they came.
import { createElement } from 'react';
import { onMessage } from '../runtime/messages.js';
import { reportError } from '../runtime/errors.js';
import { Root } from '../renderer/root.js';
import { isYogaLoaded, yogaReady } from '../renderer/yoga.js';

const componentProviders = new Map();
const roots = new Map();

function unmount(rootTag, options) {
  const root = roots.get(rootTag);
  if (!root) return;
  roots.delete(rootTag);
  root.unmount(options);
}

export const AppRegistry = Object.freeze({
  registerComponent(appKey, componentProvider) {
    componentProviders.set(appKey, componentProvider);
    return appKey;
  },

  getAppKeys: () => [...componentProviders.keys()],

  runApplication(appKey, { rootTag, initialProps, width, height }) {
    const provider = componentProviders.get(appKey);
    if (!provider) throw new Error(`"${appKey}" has not been registered: call AppRegistry.registerComponent("${appKey}", ...)`);
    unmount(rootTag, { hostHasViews: true });
    const root = new Root(rootTag, width, height);
    roots.set(rootTag, root);
    const props = initialProps && typeof initialProps === 'object' ? initialProps : {};
    root.render(createElement(provider(), { ...props, rootTag }));
  },

  unmountApplicationComponentAtRootTag: (rootTag) => unmount(rootTag, { hostHasViews: true }),
});

const held = [];

function whenLayoutLoaded(message, run) {
  if (isYogaLoaded()) run(message);
  else held.push([message, run]);
}

yogaReady.then(
  () => {
    for (const [message, run] of held.splice(0)) {
      try {
        run(message);
      } catch (error) {
        reportError(error, { rootTag: message.rootTag });
      }
    }
  },
  (error) => reportError(error),
);

onMessage('runApplication', (message) =>
  whenLayoutLoaded(message, (m) => AppRegistry.runApplication(m.moduleName, m)),
);
onMessage('stopApplication', (message) => whenLayoutLoaded(message, (m) => unmount(m.rootTag)));
onMessage('rootSize', (message) => whenLayoutLoaded(message, (m) => roots.get(m.rootTag)?.resize(m.width, m.height)));
