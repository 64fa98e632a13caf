// Styles are plain objects; arrays of them (nested, with falsy entries) merge left to right.

function flatten(style) {
  if (!style) return undefined;
  if (!Array.isArray(style)) return style;
  const result = {};
  for (const item of style) {
    const flat = flatten(item);
    if (flat) Object.assign(result, flat);
  }
  return result;
}

const absoluteFill = Object.freeze({ position: 'absolute', left: 0, right: 0, top: 0, bottom: 0 });

export const StyleSheet = Object.freeze({
  create: (styles) => styles,
  flatten,
  compose: (style1, style2) => (style1 && style2 ? [style1, style2] : style1 || style2),
  hairlineWidth: 1,
  absoluteFill,
  absoluteFillObject: absoluteFill,
});
