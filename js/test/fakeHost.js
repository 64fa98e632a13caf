// A fake native side: the host functions of the contract, recording what the package
// asks of them, with the host's module and view-type lists.

const events = (kind, ...names) => names.map((name) => ({ name, kind }));
const props = (kind, ...names) => names.map((name) => ({ name, kind }));
const common = props('text', 'testID', 'accessibilityLabel');

export const VIEW_TYPES = [
  {
    name: 'View',
    props: [...common, ...props('any', 'backgroundColor', 'borderColor'), ...props('number', 'borderWidth', 'borderRadius', 'opacity'),
      ...events('directEvent', 'onPress', 'onPressIn', 'onPressOut', 'onHoverIn', 'onHoverOut')],
  },
  {
    name: 'ScrollView',
    props: [...common, ...props('number', 'contentHeight', 'contentOffsetY'), ...props('boolean', 'flipped', 'showsVerticalScrollIndicator'),
      ...props('any', 'backgroundColor'), ...events('directEvent', 'onScroll')],
  },
  {
    name: 'Text',
    props: [...common, ...props('list', 'spans'), ...props('number', 'lineHeight', 'numberOfLines'), ...props('text', 'textAlign')],
  },
  {
    name: 'MacCheckbox',
    props: [...common, ...props('text', 'label'), ...props('boolean', 'value', 'enabled'), ...events('bubblingEvent', 'onChange')],
  },
  {
    name: 'MacComboBox',
    props: [...common, ...props('list', 'options'), ...props('text', 'inputValue', 'placeholder'), ...props('boolean', 'enabled'),
      ...events('bubblingEvent', 'onInputChange', 'onChange', 'onSubmitValue')],
  },
  {
    name: 'MacSelect',
    props: [...common, ...props('list', 'options'), ...props('text', 'selectedValue', 'placeholder'), ...props('boolean', 'enabled'),
      ...events('bubblingEvent', 'onChange')],
  },
  {
    name: 'MacDragView',
    props: [...common, ...props('boolean', 'dragEnabled', 'keyboardAdjustable'),
      ...events('directEvent', 'onDragStart', 'onDragMove', 'onDragEnd', 'onDragCancel', 'onAuxiliaryClick', 'onKeyIncrement', 'onKeyDecrement')],
  },
  {
    name: 'VLMMacTextView',
    props: [...common, ...props('text', 'initialText', 'placeholder'), ...props('boolean', 'editable', 'autoGrow'),
      ...props('number', 'maxHeight', 'fontSize'), ...props('any', 'textColor', 'placeholderTextColor')],
    commands: ['setText', 'focus'],
    events: ['change', 'submit', 'macContentSizeChange'],
  },
];

const voids = (...names) => names.map((name) => ({ name, kind: 'void' }));
const promises = (...names) => names.map((name) => ({ name, kind: 'promise' }));

export const MODULES = [
  {
    name: 'DesktopWindowManager',
    emitsEvents: true,
    methods: [
      ...voids('recordProgressiveScrollHarnessState', 'recordMarkdownGeometryHarnessState', 'recordConnectionsPanelHarnessState',
        'recordDesktopWorkspaceHarnessState'),
      ...promises('readProgressiveScrollHarnessCommand', 'getSystemTheme'),
      ...voids('openConnectionEditor', 'openAgentPicker', 'openApplicationActionDialogWindow', 'openSessionSettingsWindow',
        'closeSessionSettingsWindow'),
      ...promises('getDesktopGlobalSettings'),
      ...voids('setDesktopGlobalSetting', 'openReactWindow', 'closeReactWindow', 'openApplicationActionDialogPopover',
        'closeApplicationActionDialogPopover', 'closeApplicationActionDialogWindow', 'toggleActionsPopover', 'closeActionsPopover',
        'openMessageLimitPopover', 'closeMessageLimitPopover', 'submitConnectionEditor', 'cancelConnectionEditor',
        'submitAgentPicker', 'cancelAgentPicker'),
    ],
  },
  { name: 'MacScrollViewMetrics', emitsEvents: false, methods: promises('getMetrics') },
  { name: 'MacAttachmentPicker', emitsEvents: false, methods: promises('pick') },
];

// Text is laid out as if every character were half its font size wide and a line 1.25 times
// the font size tall, breaking wherever the width runs out.
function measure(spec, maxWidth) {
  let width = 0;
  let lineHeight = spec.lineHeight || 0;
  for (const span of spec.spans) {
    width += span.text.length * span.fontSize * 0.5;
    if (!spec.lineHeight) lineHeight = Math.max(lineHeight, Math.ceil(span.fontSize * 1.25));
  }
  if (width === 0) return { width: 0, height: 0, lineCount: 0 };
  const limited = maxWidth >= 0 && Number.isFinite(maxWidth);
  let lineCount = limited ? Math.max(1, Math.ceil(width / maxWidth)) : 1;
  if (spec.numberOfLines > 0) lineCount = Math.min(lineCount, spec.numberOfLines);
  return { width: Math.ceil(limited ? Math.min(width, maxWidth) : width), height: lineCount * lineHeight, lineCount };
}

// The views a host holds for one root view after applying these batches in order: by tag,
// with type, properties, children, frame and parent.
export function viewsOf(batches, rootTag) {
  const views = new Map([[rootTag, { tag: rootTag, type: 'root', props: {}, children: [], frame: null, parent: null }]]);
  for (const batch of batches.filter((b) => b.rootTag === rootTag)) {
    for (const [op, tag, ...rest] of batch.ops) {
      if (op === 'create') views.set(tag, { tag, type: rest[0], props: { ...rest[1] }, children: [], frame: null, parent: null });
      else if (op === 'update') {
        for (const [key, value] of Object.entries(rest[0])) {
          if (value === null) delete views.get(tag).props[key];
          else views.get(tag).props[key] = value;
        }
      } else if (op === 'children') {
        views.get(tag).children = rest[0];
        for (const child of rest[0]) views.get(child).parent = tag;
      } else if (op === 'frame') views.get(tag).frame = rest;
      else if (op === 'delete') views.delete(tag);
    }
  }
  return views;
}

// The fake host's records, its `__vlmNative` and its `__vlmHost`.
export function createFakeHost({ appearance = 'light' } = {}) {
  const host = {
    moduleCalls: [],
    modulesAsked: 0,
    listenerCounts: new Map(),
    batches: [],
    history: [],
    measurements: [],
    timers: new Map(),
    logs: [],
    errors: [],
    reset() {
      this.moduleCalls.length = 0;
      this.batches.length = 0;
      this.measurements.length = 0;
      this.logs.length = 0;
      this.errors.length = 0;
    },
    // Every op of every batch sent since the last reset, for one root view.
    ops(rootTag) {
      return this.batches.filter((batch) => rootTag === undefined || batch.rootTag === rootTag).flatMap((batch) => batch.ops);
    },
  };
  host.info = { platform: 'linux', bundleURL: null, appearance };
  host.native = {
    modules: () => {
      host.modulesAsked += 1;
      return JSON.stringify(MODULES);
    },
    viewTypes: () => JSON.stringify(VIEW_TYPES),
    callModule(module, method, argsJson, callId) {
      const spec = MODULES.find((m) => m.name === module);
      if (!spec || !spec.methods.some((m) => m.name === method)) throw new TypeError(`No method ${module}.${method}`);
      host.moduleCalls.push({ module, method, args: JSON.parse(argsJson), callId });
    },
    addListener(module) {
      host.listenerCounts.set(module, (host.listenerCounts.get(module) ?? 0) + 1);
    },
    removeListeners(module, count) {
      host.listenerCounts.set(module, Math.max(0, (host.listenerCounts.get(module) ?? 0) - count));
    },
    commit(batchJson) {
      const batch = JSON.parse(batchJson);
      host.batches.push(batch);
      host.history.push(batch);
    },
    measureText(specJson, maxWidth) {
      const spec = JSON.parse(specJson);
      host.measurements.push({ spec, maxWidth });
      return JSON.stringify(measure(spec, maxWidth));
    },
    setTimer(id, delayMs) {
      host.timers.set(id, delayMs);
    },
    clearTimer(id) {
      host.timers.delete(id);
    },
    log(level, text) {
      host.logs.push({ level, text });
    },
    reportError(message, stack, rootTag, fatal) {
      host.errors.push({ message, stack, rootTag, fatal });
    },
  };
  return host;
}

export function installFakeHost(options) {
  const host = createFakeHost(options);
  globalThis.__vlmHost = host.info;
  globalThis.__vlmNative = host.native;
  return host;
}
