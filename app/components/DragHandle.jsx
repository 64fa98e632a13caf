// The handle between the sidebar and the sessions: dragged, or stepped with the arrow keys
// once clicked, it changes the sidebar's width.
import React, { useRef } from 'react';
import { View, MacDragView } from 'react-native';
import { useTheme, nativeBody } from '../state/desktop.js';
import { sidebarWidth, SIDEBAR } from '../state/layout.js';

export default function DragHandle({ width, onWidth }) {
  const palette = useTheme();
  const start = useRef(width);
  return (
    <MacDragView testID="sidebar-drag-handle" accessibilityLabel="Sidebar width" keyboardAdjustable dragEnabled
      style={{ width: 5, alignItems: 'center', backgroundColor: palette.sidebarBackground }}
      onDragStart={() => { start.current = width; }}
      onDragMove={(e) => onWidth(sidebarWidth(start.current, nativeBody(e).translationX))}
      onDragEnd={(e) => onWidth(sidebarWidth(start.current, nativeBody(e).translationX))}
      onKeyIncrement={() => onWidth(sidebarWidth(width, SIDEBAR.step))}
      onKeyDecrement={() => onWidth(sidebarWidth(width, -SIDEBAR.step))}>
      <View style={{ width: 1, flex: 1, backgroundColor: palette.separator }} />
    </MacDragView>
  );
}
