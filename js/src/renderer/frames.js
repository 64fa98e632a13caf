// After yoga has laid a root out, the frames that changed go to the host. Yoga marks the
// nodes it laid out again; a subtree it did not touch is skipped whole.

function sameFrame(a, b) {
  return a && a[0] === b[0] && a[1] === b[1] && a[2] === b[2] && a[3] === b[3];
}

function visit(node, batch) {
  const { yoga } = node;
  if (!yoga.hasNewLayout()) return;
  yoga.markLayoutSeen();
  const frame = [yoga.getComputedLeft(), yoga.getComputedTop(), yoga.getComputedWidth(), yoga.getComputedHeight()];
  if (!sameFrame(node.frame, frame)) {
    node.frame = frame;
    batch.frame(node, frame);
  }
  if (node.isText) return;
  for (const child of node.children) visit(child, batch);
  if (node.type === 'ScrollView') setContentHeight(node, batch);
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
  for (const child of root.children) visit(child, root.batch);
}
