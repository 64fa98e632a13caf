// Changes to the node tree, recorded into the root's batch. A subtree reaches the host when
// it is first placed under a mounted parent: then every view in it is created.
import { StyleSheet } from '../modules/StyleSheet.js';
import { applyLayout, layoutOf } from './layoutStyle.js';
import { diffProps, handlersOf, nativeProps } from './props.js';
import { nodesByTag } from './events.js';
import { owningText } from './nodes.js';

// Marks a node and its ancestors as changed in this commit: the frames pass looks below
// them even where a frame stayed the same.
function touch(node) {
  const { touched } = node.root;
  for (let n = node; n && !touched.has(n); n = n.parent) touched.add(n);
}

// Answers whether the layout style changed.
export function applyElementProps(node, props) {
  node.props = props;
  node.style = StyleSheet.flatten(props.style);
  const layout = layoutOf(node.style);
  // A scroll view lays its content out at its full height, which becomes contentHeight.
  if (node.type === 'ScrollView') layout.overflow = 'scroll';
  if (node.hidden) layout.display = 'none';
  const changed = applyLayout(node.yoga, layout, node.layout);
  node.layout = layout;
  node.handlers = handlersOf(node.viewType, props);
  return changed;
}

export function updateElementProps(node, props) {
  if (applyElementProps(node, props)) touch(node);
}

const specOf = ({ spans, lineHeight, numberOfLines, textAlign }) =>
  JSON.stringify({ spans, lineHeight, numberOfLines, textAlign });

// Recomputes the native properties; what changed goes into the batch once the view exists.
export function refreshProps(node) {
  const next = nativeProps(node);
  const changed = node.sent && diffProps(node.sent, next);
  node.sent = next;
  if (changed && node.created) node.root.batch.update(node, changed);
  if (node.isText) {
    const spec = specOf(next);
    if (spec !== node.specJson) {
      node.specJson = spec;
      if (node.measurementsChanged()) {
        node.yoga.markDirty();
        touch(node);
      }
    }
  }
}

export function markTextChanged(node) {
  const text = owningText(node);
  if (text && text.created) text.root.dirtyTexts.add(text);
}

function materialize(node) {
  if (node.created) return;
  node.created = true;
  nodesByTag.set(node.tag, node);
  node.root.batch.create(node, node.sent);
  if (node.isText) return;
  for (const child of node.children) materialize(child);
  if (node.children.length) node.root.batch.childrenChanged(node);
}

function destroy(node) {
  node.deleted = true;
  nodesByTag.delete(node.tag);
  node.root.batch.delete(node);
  if (!node.isText) for (const child of node.children) destroy(child);
}

// Puts child before `before` (or last), moving it if it is already there. Parents hold
// either native children only (views, the root) or virtual ones only (Text and its spans).
export function insertChild(parent, child, before) {
  const existing = parent.children.indexOf(child);
  if (existing >= 0) {
    parent.children.splice(existing, 1);
    if (!child.isVirtual) parent.yoga.removeChild(child.yoga);
  }
  let index = before ? parent.children.indexOf(before) : -1;
  if (index < 0) index = parent.children.length;
  parent.children.splice(index, 0, child);
  child.parent = parent;
  if (!child.isVirtual) parent.yoga.insertChild(child.yoga, index);
}

// The same during a commit, where the host learns of it.
export function placeChild(parent, child, before) {
  insertChild(parent, child, before);
  if (child.isVirtual) {
    markTextChanged(parent);
    return;
  }
  materialize(child);
  parent.root.batch.childrenChanged(parent);
  touch(parent);
}

export function removeChild(parent, child) {
  const index = parent.children.indexOf(child);
  if (index < 0) return;
  parent.children.splice(index, 1);
  child.parent = null;
  if (child.isVirtual) {
    markTextChanged(parent);
    return;
  }
  parent.yoga.removeChild(child.yoga);
  parent.root.batch.childrenChanged(parent);
  touch(parent);
  destroy(child);
  child.yoga.freeRecursive();
}

export function setHidden(node, hidden) {
  node.hidden = hidden;
  if (node.isVirtual) {
    markTextChanged(node);
    return;
  }
  updateElementProps(node, node.props);
}
