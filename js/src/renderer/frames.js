// After yoga has laid a root out, the frames that changed go to the host. Yoga marks the
// nodes it laid out again, and a subtree it did not lay out is skipped whole. Below a node
// whose frame stayed the same and that nothing in this commit changed, the frames are the
// same too, so a long list whose one row changed costs a look at each row, not at each view.

function sameFrame(a, b) {
  return a && a[0] === b[0] && a[1] === b[1] && a[2] === b[2] && a[3] === b[3];
}

function visit(node, root) {
  const { yoga } = node;
  if (!yoga.hasNewLayout()) return;
  yoga.markLayoutSeen();
  const { left, top, width, height } = yoga.getComputedLayout();
  const frame = [left, top, width, height];
  const moved = !sameFrame(node.frame, frame);
  if (moved) {
    node.frame = frame;
    root.batch.frame(node, frame);
    if (typeof node.props.onLayout === 'function') root.laidOut.push(node);
  }
  if (node.isText || !(moved || root.touched.has(node))) return;
  for (const child of node.children) visit(child, root);
  if (node.type === 'ScrollView') setContentHeight(node, root.batch);
}

// The document view is as tall as the lowest bottom edge of the scroll view's content.
function setContentHeight(node, batch) {
  let contentHeight = 0;
  for (const child of node.children) {
    if (child.frame) contentHeight = Math.max(contentHeight, child.frame[1] + child.frame[3]);
  }
  if (node.owned.contentHeight === contentHeight) return;
  node.owned.contentHeight = contentHeight;
  node.sent.contentHeight = contentHeight;
  batch.update(node, { contentHeight });
}

export function collectFrames(root) {
  for (const child of root.children) visit(child, root);
  root.touched.clear();
}
