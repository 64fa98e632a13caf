// A session's transcript. It keeps to its end while the person reads there: when a message
// comes, the scroll-metrics module tells where the view was, and only a view at the end
// follows; otherwise a button offers the way down.
import React, { useEffect, useRef, useState } from 'react';
import { View, Text, ScrollView, findNodeHandle } from 'react-native';
import { useTheme, scrollMetrics } from '../state/desktop.js';
import { isAtEnd } from '../state/layout.js';
import Message from './Message.jsx';
import Button from './Button.jsx';

export default function Transcript({ session, sizes }) {
  const palette = useTheme();
  const scroller = useRef(null);
  const seenHeight = useRef(0);
  const [behind, setBehind] = useState(false);
  const count = session?.messages.length ?? 0;

  const toEnd = () => {
    scroller.current?.scrollToEnd?.({ animated: false });
    setBehind(false);
  };

  useEffect(() => {
    const tag = findNodeHandle(scroller.current);
    if (!tag || count === 0) return;
    let live = true;
    scrollMetrics.getMetrics(tag).then((m) => {
      if (!live) return;
      // Where the view stood against the content it had before this message.
      const wasAtEnd = isAtEnd({ ...m, contentHeight: seenHeight.current || m.contentHeight });
      seenHeight.current = m.contentHeight;
      if (wasAtEnd) toEnd();
      else setBehind(true);
    }, () => {});
    return () => { live = false; };
  }, [count, session?.id]);

  const onScroll = (e) => {
    const n = e?.nativeEvent ?? e;
    if (!n?.contentOffset) return;
    seenHeight.current = n.contentSize.height;
    if (isAtEnd({ offsetY: n.contentOffset.y, viewportHeight: n.layoutMeasurement.height, contentHeight: n.contentSize.height })) setBehind(false);
  };

  if (!session) {
    return (
      <View testID="transcript-empty" style={{ flex: 1, alignItems: 'center', justifyContent: 'center' }}>
        <Text style={{ fontSize: 15, color: palette.textSecondary }}>No session is open</Text>
        <Text style={{ fontSize: 13, color: palette.textMuted, marginTop: 6 }}>Pick one in the sidebar or start a New Session.</Text>
      </View>
    );
  }
  return (
    <View style={{ flex: 1 }}>
      <ScrollView testID="transcript" ref={scroller} onScroll={onScroll} style={{ flex: 1 }}
        contentContainerStyle={{ paddingHorizontal: 24, paddingVertical: 18 }}>
        {session.messages.map((m) => <Message key={m.id} message={m} agentId={session.agentId} sizes={sizes} />)}
        {session.waiting ? (
          <Text testID="transcript-waiting" style={{ fontSize: sizes.meta, color: palette.textMuted }}>The stand-in is answering…</Text>
        ) : null}
      </ScrollView>
      {behind ? (
        <View style={{ position: 'absolute', bottom: 10, left: 0, right: 0, alignItems: 'center' }}>
          <Button testID="transcript-jump-to-latest" title="New messages ↓" compact onPress={toEnd} />
        </View>
      ) : null}
    </View>
  );
}
