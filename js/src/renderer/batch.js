// One commit's operations, in the order the host applies them: creates, updates,
// children lists, frames, deletes, commands.
export class Batch {
  constructor() {
    this.clear();
  }

  clear() {
    this.creates = [];
    this.createdProps = new Map();
    this.updates = new Map();
    this.parents = new Set();
    this.frames = new Map();
    this.deletes = [];
    this.commands = [];
  }

  get isEmpty() {
    return !this.creates.length && !this.updates.size && !this.parents.size && !this.frames.size &&
      !this.deletes.length && !this.commands.length;
  }

  create(node, props) {
    const copy = { ...props };
    this.creates.push(['create', node.tag, node.type, copy]);
    this.createdProps.set(node.tag, copy);
  }

  // Changes to a view created in this batch go into its create.
  update(node, changed) {
    const created = this.createdProps.get(node.tag);
    if (created) {
      for (const key in changed) {
        if (changed[key] === null) delete created[key];
        else created[key] = changed[key];
      }
      return;
    }
    const pending = this.updates.get(node.tag);
    if (pending) Object.assign(pending, changed);
    else this.updates.set(node.tag, { ...changed });
  }

  // The parent's whole list goes out when the batch is taken.
  childrenChanged(parent) {
    this.parents.add(parent);
  }

  frame(node, frame) {
    this.frames.set(node.tag, frame);
  }

  delete(node) {
    this.deletes.push(['delete', node.tag]);
    this.updates.delete(node.tag);
    this.frames.delete(node.tag);
    this.parents.delete(node);
  }

  command(node, name, args) {
    this.commands.push(['command', node.tag, name, args]);
  }

  take() {
    const ops = this.creates;
    for (const [tag, props] of this.updates) ops.push(['update', tag, props]);
    for (const parent of this.parents) ops.push(['children', parent.tag, parent.children.map((child) => child.tag)]);
    for (const [tag, [x, y, width, height]] of this.frames) ops.push(['frame', tag, x, y, width, height]);
    ops.push(...this.deletes, ...this.commands);
    this.clear();
    return ops;
  }
}
