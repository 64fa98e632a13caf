// One root view of the host: its React container, its yoga root and its batch. A commit,
// a resize or a command ends in one `commit` call with the root's batch.
import { ConcurrentRoot } from 'react-reconciler/constants.js';
import { Direction } from 'yoga-layout/load';
import { native } from '../runtime/host.js';
import { reportError } from '../runtime/errors.js';
import { reconciler } from './reconciler.js';
import { createYogaNode } from './yoga.js';
import { Batch } from './batch.js';
import { refreshProps, removeChild } from './tree.js';
import { collectFrames } from './frames.js';

// onLayout runs once the commit is over, with the frame the host now has.
function reportLayout(nodes, rootTag) {
  queueMicrotask(() => {
    for (const node of nodes) {
      const handler = node.props.onLayout;
      if (node.deleted || typeof handler !== 'function') continue;
      const [x, y, width, height] = node.frame;
      try {
        handler({ nativeEvent: { layout: { x, y, width, height } }, target: node.tag, currentTarget: node.tag });
      } catch (error) {
        reportError(error, { rootTag });
      }
    }
  });
}

export class Root {
  constructor(rootTag, width, height) {
    this.tag = rootTag;
    this.root = this;
    this.children = [];
    this.created = true;
    this.yoga = createYogaNode();
    this.batch = new Batch();
    this.dirtyTexts = new Set();
    this.touched = new Set();
    this.laidOut = []; // nodes with onLayout whose frame changed
    this.stopped = false;
    this.flushScheduled = false;
    this.setSize(width, height);
    this.container = reconciler.createContainer(
      this, ConcurrentRoot, null, false, null, '',
      (error, info) => reportError(error, { rootTag, componentStack: info?.componentStack }),
      (error, info) => console.error(error, info?.componentStack ?? ''),
      (error) => console.warn(error),
      null,
    );
  }

  setSize(width, height) {
    this.width = Number.isFinite(width) && width > 0 ? width : 0;
    this.height = Number.isFinite(height) && height > 0 ? height : 0;
    this.yoga.setWidth(this.width);
    this.yoga.setHeight(this.height);
  }

  // Synchronous: the first frame of a root view needs no round trip through the scheduler.
  render(element) {
    reconciler.updateContainerSync(element, this.container, null, null);
    reconciler.flushSyncWork();
  }

  resize(width, height) {
    this.setSize(width, height);
    this.flush();
  }

  // After stopApplication the host has already let the views go, and nothing more is sent
  // for them; a root view given another component has its old views deleted.
  unmount({ hostHasViews = false } = {}) {
    this.stopped = !hostHasViews;
    this.render(null);
    this.stopped = true;
    for (const child of [...this.children]) removeChild(this, child);
    this.batch.clear();
    this.yoga.free();
  }

  // Commands and scrolls made outside a commit go out once the current task is done.
  scheduleFlush() {
    if (this.flushScheduled) return;
    this.flushScheduled = true;
    queueMicrotask(() => {
      if (this.flushScheduled) this.flush();
    });
  }

  flush() {
    this.flushScheduled = false;
    if (this.stopped) {
      this.batch.clear();
      return;
    }
    for (const text of this.dirtyTexts) if (!text.deleted) refreshProps(text);
    this.dirtyTexts.clear();
    this.yoga.calculateLayout(this.width, this.height, Direction.LTR);
    collectFrames(this);
    if (!this.batch.isEmpty) {
      // A refusal must not break off React's commit half way: it is reported instead.
      try {
        native().commit(JSON.stringify({ rootTag: this.tag, ops: this.batch.take() }));
      } catch (error) {
        reportError(error, { rootTag: this.tag });
      }
    }
    if (this.laidOut.length) reportLayout(this.laidOut.splice(0), this.tag);
  }
}
