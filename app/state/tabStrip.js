// How each tab strip style draws a tab, from the palette and whether the tab is active.
// `indicator` is a bar drawn along one edge of the tab (the views draw uniform borders only).

export function tabLook(style, palette, active) {
  const base = { paddingHorizontal: 14, height: 30, justifyContent: 'center', marginRight: 2 };
  switch (style) {
    case 'codeTabs':
      return {
        box: { ...base, height: 34, marginRight: 1, backgroundColor: active ? palette.windowBackground : palette.sidebarBackground },
        text: { color: active ? palette.text : palette.textSecondary, fontWeight: 'normal' },
        strip: { backgroundColor: palette.separator, paddingHorizontal: 0 },
        indicator: active ? { edge: 'top', color: palette.accent } : null,
      };
    case 'underlineTabs':
      return {
        box: { ...base, height: 34 },
        text: { color: active ? palette.text : palette.textSecondary, fontWeight: active ? '600' : 'normal' },
        strip: { backgroundColor: palette.windowBackground, paddingHorizontal: 8 },
        indicator: active ? { edge: 'bottom', color: palette.accent } : null,
      };
    case 'roundedPills':
      return {
        box: { ...base, height: 26, marginVertical: 4, borderRadius: 13, marginRight: 6,
          backgroundColor: active ? palette.accent : palette.hover },
        text: { color: active ? '#FFFFFFFF' : palette.text, fontWeight: active ? '600' : 'normal' },
        strip: { backgroundColor: palette.windowBackground, paddingHorizontal: 8 },
        indicator: null,
      };
    default: // toolbarTabs
      return {
        box: { ...base, height: 26, marginVertical: 4, borderRadius: 6, borderWidth: 1,
          borderColor: active ? palette.separator : '#00000000',
          backgroundColor: active ? palette.controlBackground : '#00000000' },
        text: { color: active ? palette.text : palette.textSecondary, fontWeight: active ? '600' : 'normal' },
        strip: { backgroundColor: palette.sidebarBackground, paddingHorizontal: 8 },
        indicator: null,
      };
  }
}
