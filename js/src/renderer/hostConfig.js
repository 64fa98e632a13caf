// The reconciler's host config. It only touches the node tree and the root's batch; the
// batch goes to the host once, when the commit ends (resetAfterCommit).
import { createContext } from 'react';
import { viewType } from './viewTypes.js';
import { HostNode, RawText, TextNode, VirtualText } from './nodes.js';
import { applyElementProps, insertChild, markTextChanged, placeChild, refreshProps, removeChild, setHidden, updateElementProps } from './tree.js';
import { publicInstanceOf } from './refs.js';
import { getCurrentUpdatePriority, resolveUpdatePriority, setCurrentUpdatePriority } from './priority.js';

const ROOT_CONTEXT = { inText: false };
const TEXT_CONTEXT = { inText: true };

const noop = () => {};

export const hostConfig = {
  rendererPackageName: '@velmora/native-host',
  rendererVersion: '0.1.0',
  isPrimaryRenderer: true,
  supportsMutation: true,
  supportsPersistence: false,
  supportsHydration: false,
  supportsMicrotasks: true,
  scheduleMicrotask: (callback) => queueMicrotask(callback),
  scheduleTimeout: (callback, delay) => setTimeout(callback, delay),
  cancelTimeout: (id) => clearTimeout(id),
  noTimeout: -1,

  getRootHostContext: () => ROOT_CONTEXT,
  getChildHostContext: (parentContext, type) => (type === 'Text' ? TEXT_CONTEXT : parentContext),

  createInstance(type, props, root, hostContext) {
    if (hostContext.inText) {
      if (type !== 'Text') throw new Error(`<${type}> cannot be nested inside <Text>`);
      return new VirtualText(props);
    }
    const node = type === 'Text' ? new TextNode(type, viewType(type), root, props) : new HostNode(type, viewType(type), root, props);
    applyElementProps(node, props);
    return node;
  },
  createTextInstance(text, root, hostContext) {
    if (!hostContext.inText) throw new Error(`Text strings must be rendered within a <Text> component (got ${JSON.stringify(text)})`);
    return new RawText(text);
  },
  appendInitialChild: (parent, child) => insertChild(parent, child, null),
  finalizeInitialChildren(node) {
    if (!node.isVirtual) refreshProps(node);
    return false;
  },
  shouldSetTextContent: () => false,
  getPublicInstance: (node) => (node.isVirtual ? node : (node.publicInstance ??= publicInstanceOf(node))),

  prepareForCommit: () => null,
  resetAfterCommit: (root) => root.flush(),
  preparePortalMount: noop,
  clearContainer(root) {
    for (const child of [...root.children]) removeChild(root, child);
  },

  appendChild: (parent, child) => placeChild(parent, child, null),
  appendChildToContainer: (root, child) => placeChild(root, child, null),
  insertBefore: (parent, child, before) => placeChild(parent, child, before),
  insertInContainerBefore: (root, child, before) => placeChild(root, child, before),
  removeChild,
  removeChildFromContainer: removeChild,

  commitUpdate(node, type, oldProps, newProps) {
    if (node.isVirtual) {
      node.props = newProps;
      markTextChanged(node);
      return;
    }
    updateElementProps(node, newProps);
    // A Text's spans are gathered once per commit, after its nested elements changed too.
    if (node.isText) node.root.dirtyTexts.add(node);
    else refreshProps(node);
  },
  commitTextUpdate(rawText, oldText, newText) {
    rawText.text = newText;
    markTextChanged(rawText);
  },
  commitMount: noop,
  resetTextContent: noop,
  hideInstance: (node) => setHidden(node, true),
  unhideInstance: (node) => setHidden(node, false),
  hideTextInstance: (rawText) => setHidden(rawText, true),
  unhideTextInstance: (rawText) => setHidden(rawText, false),
  detachDeletedInstance: noop,

  getCurrentUpdatePriority,
  setCurrentUpdatePriority,
  resolveUpdatePriority,
  resolveEventType: () => null,
  resolveEventTimeStamp: () => -1.1,
  trackSchedulerEvent: noop,
  shouldAttemptEagerTransition: () => false,
  requestPostPaintCallback: noop,

  getInstanceFromNode: () => null,
  beforeActiveInstanceBlur: noop,
  prepareScopeUpdate: noop,
  getInstanceFromScope: () => null,

  // Nothing here suspends a commit (no stylesheets or images to wait for).
  maySuspendCommit: () => false,
  maySuspendCommitOnUpdate: () => false,
  maySuspendCommitInSyncRender: () => false,
  preloadInstance: () => true,
  startSuspendingCommit: () => null,
  suspendInstance: noop,
  suspendOnActiveViewTransition: noop,
  waitForCommitToBeReady: () => null,
  getSuspendedCommitReason: () => null,

  NotPendingTransition: null,
  HostTransitionContext: createContext(null),
  resetFormInstance: noop,
  bindToConsole: (methodName, args) => Function.prototype.bind.call(console[methodName], console, ...args),
};
