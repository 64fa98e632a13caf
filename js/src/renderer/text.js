// A Text element and everything nested in it become one native Text view: its nested
// Text elements and strings are flattened into `spans`, each with the attributes it
// inherits. The same spec is what `measureText` lays out, so what is measured is drawn.
import { MeasureMode } from 'yoga-layout/load';
import { native } from '../runtime/host.js';
import { reportError } from '../runtime/errors.js';
import { processColor } from '../modules/colors.js';
import { StyleSheet } from '../modules/StyleSheet.js';

const WEIGHTS = {
  normal: 'normal', bold: 'bold', regular: 'normal', thin: '100', ultralight: '200', light: '300',
  medium: '500', semibold: '600', heavy: '800', black: '900',
};

function weightOf(value) {
  const text = String(value);
  if (/^[1-9]00$/.test(text)) return text;
  return WEIGHTS[text] || 'normal';
}

function spanAttributes(style, inherited) {
  if (!style) return inherited;
  const attributes = { ...inherited };
  if (typeof style.fontSize === 'number' && style.fontSize > 0) attributes.fontSize = style.fontSize;
  if (style.fontWeight != null) attributes.fontWeight = weightOf(style.fontWeight);
  if ('color' in style) {
    const color = processColor(style.color);
    if (color) attributes.color = color;
    else delete attributes.color;
  }
  return attributes;
}

const sameAttributes = (span, attributes) =>
  span.fontSize === attributes.fontSize && span.fontWeight === attributes.fontWeight && span.color === attributes.color;

function collectSpans(children, attributes, spans) {
  for (const child of children) {
    if (child.hidden) continue;
    if (child.isRawText) {
      if (child.text === '') continue;
      const last = spans[spans.length - 1];
      if (last && sameAttributes(last, attributes)) last.text += child.text;
      else spans.push({ text: child.text, ...attributes });
    } else {
      collectSpans(child.children, spanAttributes(StyleSheet.flatten(child.props.style), attributes), spans);
    }
  }
}

const TEXT_ALIGN = new Set(['left', 'center', 'right']);

export function textSpec(node) {
  const style = node.style || {};
  const spans = [];
  collectSpans(node.children, spanAttributes(style, { fontSize: 13, fontWeight: 'normal' }), spans);
  const lines = Number(node.props.numberOfLines);
  return {
    spans,
    lineHeight: typeof style.lineHeight === 'number' && style.lineHeight > 0 ? style.lineHeight : 0,
    numberOfLines: lines > 0 ? Math.floor(lines) : 0,
    textAlign: TEXT_ALIGN.has(style.textAlign) ? style.textAlign : 'left',
  };
}

// How many of its answers a Text keeps to compare against a new spec; yoga keeps fewer.
const KEPT_ANSWERS = 32;

const fit = (measured, offered, mode) =>
  mode === MeasureMode.Exactly ? offered : mode === MeasureMode.AtMost ? Math.min(measured, offered) : measured;

// The yoga measure function of a Text node: the host lays the spec out at the width yoga
// offers. When the spec changes, `node.measurementsChanged()` answers whether any size yoga
// was given would now be different; when none is (a row's text changed but still fits its
// line), yoga's layout stays valid and nothing is laid out again.
export function measureFunction(node) {
  const sizes = new Map(); // max width → the host's size for the current spec
  const answers = new Map(); // every answer yoga holds, by its question
  let overflowed = false;

  function hostSize(maxWidth) {
    let size = sizes.get(maxWidth);
    if (!size) {
      try {
        size = JSON.parse(native().measureText(node.specJson, maxWidth));
      } catch (error) {
        reportError(error, { fatal: false });
        size = { width: 0, height: 0 };
      }
      sizes.set(maxWidth, size);
    }
    return size;
  }

  function answer({ width, widthMode, height, heightMode }) {
    const size = hostSize(widthMode === MeasureMode.Undefined || !Number.isFinite(width) ? Infinity : width);
    return { width: fit(size.width, width, widthMode), height: fit(size.height, height, heightMode) };
  }

  node.measurementsChanged = () => {
    sizes.clear();
    let changed = overflowed;
    for (const { question, size } of answers.values()) {
      if (changed) break;
      const now = answer(question);
      changed = now.width !== size.width || now.height !== size.height;
    }
    if (changed) {
      answers.clear();
      overflowed = false;
    }
    return changed;
  };

  return (width, widthMode, height, heightMode) => {
    const question = { width, widthMode, height, heightMode };
    const size = answer(question);
    const key = `${widthMode}:${width}:${heightMode}:${height}`;
    if (answers.has(key) || answers.size < KEPT_ANSWERS) answers.set(key, { question, size });
    else overflowed = true;
    return size;
  };
}
