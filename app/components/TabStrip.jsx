// The tabs of the open sessions, drawn in the tab strip style preference's style.
import React from 'react';
import { View, Text, Pressable } from 'react-native';
import { useTheme } from '../state/desktop.js';
import { tabLook } from '../state/tabStrip.js';
import Separator from './Separator.jsx';

function Tab({ styleName, title, preview, active, onPress, onClose, id }) {
  const palette = useTheme();
  const look = tabLook(styleName, palette, active);
  const bar = look.indicator ? <View style={{ position: 'absolute', left: 0, right: 0, height: 2, backgroundColor: look.indicator.color, [look.indicator.edge]: 0 }} /> : null;
  return (
    <Pressable testID={`tab-${id}`} accessibilityLabel={title} onPress={onPress} style={{ ...look.box, flexDirection: 'row', alignItems: 'center' }}>
      {bar}
      <Text numberOfLines={1} style={{ fontSize: 13, maxWidth: 180, ...look.text, fontWeight: preview ? 'normal' : look.text.fontWeight }}>
        {preview ? `${title} (preview)` : title}
      </Text>
      <Pressable testID={`tab-close-${id}`} accessibilityLabel={`Close ${title}`} onPress={onClose}
        style={{ marginLeft: 8, width: 16, height: 16, borderRadius: 8, alignItems: 'center', justifyContent: 'center' }}>
        <Text style={{ fontSize: 11, color: look.text.color }}>×</Text>
      </Pressable>
    </Pressable>
  );
}

export default function TabStrip({ styleName, tabs, sessions, activeId, onActivate, onClose }) {
  const palette = useTheme();
  const strip = tabLook(styleName, palette, false).strip;
  return (
    <View testID="tab-strip" accessibilityLabel={styleName}>
      <View style={{ flexDirection: 'row', alignItems: 'flex-end', minHeight: 34, ...strip }}>
        {tabs.map((t) => {
          const session = sessions.find((s) => s.id === t.sessionId);
          return session ? (
            <Tab key={t.sessionId} id={t.sessionId} styleName={styleName} title={session.title} preview={t.preview}
              active={t.sessionId === activeId} onPress={() => onActivate(t.sessionId)} onClose={() => onClose(t.sessionId)} />
          ) : null;
        })}
      </View>
      <Separator />
    </View>
  );
}
