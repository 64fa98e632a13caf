// The renderer's node tree. A HostNode is a native view with its yoga node; a Text view's
// descendants (nested Text elements and strings) are virtual nodes with no view of their own.
import { createYogaNode } from './yoga.js';
import { measureFunction } from './text.js';

// Even tags from 1,000,000 up: root views have odd tags, a driver's views small even ones.
let nextTag = 1000000;

export class HostNode {
  constructor(type, viewType, root, props) {
    this.tag = nextTag;
    nextTag += 2;
    this.type = type;
    this.viewType = viewType;
    this.root = root;
    this.props = props; // the element's properties
    this.style = undefined; // its flattened style
    this.parent = null;
    this.children = [];
    this.yoga = createYogaNode();
    this.layout = {}; // the layout style applied to the yoga node
    this.handlers = {};
    this.sent = null; // the native properties the host has (or will have with this batch)
    this.owned = {}; // native properties the renderer itself sets (a scroll view's contentHeight)
    this.frame = null;
    this.created = false;
    this.deleted = false;
    this.hidden = false;
    this.publicInstance = null;
  }
}

export class TextNode extends HostNode {
  constructor(type, viewType, root, props) {
    super(type, viewType, root, props);
    this.isText = true;
    this.specJson = '';
    this.measurementsChanged = null;
    this.yoga.setMeasureFunc(measureFunction(this));
  }
}

export class VirtualText {
  constructor(props) {
    this.props = props;
    this.parent = null;
    this.children = [];
    this.isVirtual = true;
    this.hidden = false;
  }
}

export class RawText {
  constructor(text) {
    this.text = text;
    this.parent = null;
    this.isVirtual = true;
    this.isRawText = true;
    this.hidden = false;
  }
}

// The native Text view a virtual node belongs to.
export function owningText(node) {
  while (node && !node.isText) node = node.parent;
  return node;
}
