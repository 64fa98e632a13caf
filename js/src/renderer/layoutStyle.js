// The layout half of a style, applied to an element's yoga node. Only keys that changed
// are set; a key that went away goes back to yoga's default.
import { Align, Direction, Display, Edge, FlexDirection, Gutter, Justify, Overflow, PositionType, Wrap } from 'yoga-layout/load';

function choice(table, fallback) {
  return (value) => (value in table ? table[value] : fallback);
}

const align = {
  auto: Align.Auto, 'flex-start': Align.FlexStart, center: Align.Center, 'flex-end': Align.FlexEnd,
  stretch: Align.Stretch, baseline: Align.Baseline, 'space-between': Align.SpaceBetween,
  'space-around': Align.SpaceAround, 'space-evenly': Align.SpaceEvenly,
};
const flexDirection = choice(
  { column: FlexDirection.Column, 'column-reverse': FlexDirection.ColumnReverse, row: FlexDirection.Row, 'row-reverse': FlexDirection.RowReverse },
  FlexDirection.Column,
);
const justify = choice(
  { 'flex-start': Justify.FlexStart, center: Justify.Center, 'flex-end': Justify.FlexEnd, 'space-between': Justify.SpaceBetween, 'space-around': Justify.SpaceAround, 'space-evenly': Justify.SpaceEvenly },
  Justify.FlexStart,
);
const wrap = choice({ nowrap: Wrap.NoWrap, wrap: Wrap.Wrap, 'wrap-reverse': Wrap.WrapReverse }, Wrap.NoWrap);
const position = choice({ relative: PositionType.Relative, absolute: PositionType.Absolute, static: PositionType.Static }, PositionType.Relative);
const overflow = choice({ visible: Overflow.Visible, hidden: Overflow.Hidden, scroll: Overflow.Scroll }, Overflow.Visible);
const display = choice({ flex: Display.Flex, none: Display.None, contents: Display.Contents }, Display.Flex);
const direction = choice({ inherit: Direction.Inherit, ltr: Direction.LTR, rtl: Direction.RTL }, Direction.Inherit);

const edges = {
  '': Edge.All, Horizontal: Edge.Horizontal, Vertical: Edge.Vertical, Top: Edge.Top, Bottom: Edge.Bottom,
  Left: Edge.Left, Right: Edge.Right, Start: Edge.Start, End: Edge.End,
};

const setters = {
  width: (n, v) => n.setWidth(v),
  height: (n, v) => n.setHeight(v),
  minWidth: (n, v) => n.setMinWidth(v),
  maxWidth: (n, v) => n.setMaxWidth(v),
  minHeight: (n, v) => n.setMinHeight(v),
  maxHeight: (n, v) => n.setMaxHeight(v),
  flex: (n, v) => n.setFlex(v),
  flexGrow: (n, v) => n.setFlexGrow(v),
  flexShrink: (n, v) => n.setFlexShrink(v),
  flexBasis: (n, v) => n.setFlexBasis(v),
  flexDirection: (n, v) => n.setFlexDirection(flexDirection(v)),
  flexWrap: (n, v) => n.setFlexWrap(wrap(v)),
  justifyContent: (n, v) => n.setJustifyContent(justify(v)),
  alignItems: (n, v) => n.setAlignItems(v in align ? align[v] : Align.Stretch),
  alignSelf: (n, v) => n.setAlignSelf(v in align ? align[v] : Align.Auto),
  alignContent: (n, v) => n.setAlignContent(v in align ? align[v] : Align.FlexStart),
  position: (n, v) => n.setPositionType(position(v)),
  overflow: (n, v) => n.setOverflow(overflow(v)),
  display: (n, v) => n.setDisplay(display(v)),
  direction: (n, v) => n.setDirection(direction(v)),
  aspectRatio: (n, v) => n.setAspectRatio(v),
  gap: (n, v) => n.setGap(Gutter.All, v),
  rowGap: (n, v) => n.setGap(Gutter.Row, v),
  columnGap: (n, v) => n.setGap(Gutter.Column, v),
  top: (n, v) => n.setPosition(Edge.Top, v),
  bottom: (n, v) => n.setPosition(Edge.Bottom, v),
  left: (n, v) => n.setPosition(Edge.Left, v),
  right: (n, v) => n.setPosition(Edge.Right, v),
  start: (n, v) => n.setPosition(Edge.Start, v),
  end: (n, v) => n.setPosition(Edge.End, v),
};
for (const [suffix, edge] of Object.entries(edges)) {
  setters[`margin${suffix}`] = (n, v) => n.setMargin(edge, v);
  setters[`padding${suffix}`] = (n, v) => n.setPadding(edge, v);
  setters[`border${suffix}Width`] = (n, v) => n.setBorder(edge, v);
}

export const isLayoutKey = (key) => key in setters;

export function layoutOf(style) {
  const layout = {};
  if (style) for (const key in style) if (key in setters && style[key] !== undefined) layout[key] = style[key];
  return layout;
}

function set(yogaNode, key, value) {
  try {
    setters[key](yogaNode, value === null ? undefined : value);
  } catch {
    console.warn(`Ignored the style ${key}: ${JSON.stringify(value)}`);
  }
}

// Answers whether anything changed.
export function applyLayout(yogaNode, next, previous) {
  let changed = false;
  for (const key in previous) {
    if (!(key in next)) {
      set(yogaNode, key, undefined);
      changed = true;
    }
  }
  for (const key in next) {
    if (next[key] !== previous[key]) {
      set(yogaNode, key, next[key]);
      changed = true;
    }
  }
  return changed;
}
