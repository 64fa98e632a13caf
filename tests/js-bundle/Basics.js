// The framework's basic components, timers, the appearance, and errors on demand.
import { useEffect, useState } from 'react';
import { Pressable, ScrollView, StyleSheet, Text, View, useColorScheme } from 'react-native';
import { Button, Outcome, Section, styles as ui } from './ui.js';

function Timers() {
  const [timeout, setTimeoutFired] = useState('waiting');
  const [ticks, setTicks] = useState(0);
  const [immediate, setImmediateRan] = useState('waiting');
  useEffect(() => {
    const once = setTimeout(() => setTimeoutFired('fired'), 20);
    let count = 0;
    const every = setInterval(() => {
      count += 1;
      setTicks(count);
      if (count === 3) clearInterval(every);
    }, 10);
    const soon = setImmediate(() => setImmediateRan('ran'));
    return () => {
      clearTimeout(once);
      clearInterval(every);
      clearImmediate(soon);
    };
  }, []);
  return (
    <View style={ui.row}>
      <Outcome testID="timer.timeout">{timeout}</Outcome>
      <Outcome testID="timer.interval">{` ${ticks}`}</Outcome>
      <Outcome testID="timer.immediate">{` ${immediate}`}</Outcome>
    </View>
  );
}

function PressableDemo() {
  const [count, setCount] = useState(0);
  return (
    <Pressable testID="pressable" onPress={() => setCount((n) => n + 1)}
      style={({ pressed, hovered }) => [styles.pressable, hovered && styles.hovered, pressed && styles.pressed]}>
      {({ pressed, hovered }) => (
        <View style={ui.row}>
          <Text testID="pressable.state">{pressed ? 'pressed' : hovered ? 'hovered' : 'idle'}</Text>
          <Text testID="pressable.count">{` · pressed ${count} times`}</Text>
        </View>
      )}
    </Pressable>
  );
}

function ScrollDemo({ scroll }) {
  const [offset, setOffset] = useState(0);
  return (
    <View>
      <ScrollView ref={scroll} testID="scroll" style={styles.scroll} showsVerticalScrollIndicator
        onScroll={({ nativeEvent }) => setOffset(nativeEvent.contentOffset.y)}>
        {Array.from({ length: 20 }, (_, i) => (
          <Text key={i} testID={`scroll.row${i}`} style={styles.scrollRow}>{`Row ${i + 1}`}</Text>
        ))}
      </ScrollView>
      <View style={ui.row}>
        <Button testID="scroll.toEnd" title="scrollToEnd" onPress={() => scroll.current.scrollToEnd()} />
        <Button testID="scroll.toTop" title="scrollTo 0" onPress={() => scroll.current.scrollTo({ y: 0 })} />
        <Outcome testID="scroll.offset">{String(offset)}</Outcome>
      </View>
    </View>
  );
}

function BrokenRender() {
  throw new Error('render failed on purpose');
}

function Errors() {
  const [broken, setBroken] = useState(false);
  return (
    <View style={ui.row}>
      <Button testID="error.handler" title="throw in handler" onPress={() => {
        throw new Error('handler failed on purpose');
      }} />
      <Button testID="error.render" title="throw in render" onPress={() => setBroken(true)} />
      <Button testID="error.timer" title="throw in timer" onPress={() => setTimeout(() => {
        throw new Error('timer failed on purpose');
      }, 0)} />
      <Button testID="error.rejection" title="reject unhandled" onPress={() => {
        Promise.reject(new Error('rejection not handled on purpose'));
      }} />
      {broken && <BrokenRender />}
    </View>
  );
}

export function Basics({ anchor, scroll }) {
  const colorScheme = useColorScheme();
  return (
    <Section title="Basics">
      <View testID="view" ref={anchor} style={styles.view}>
        <Text testID="text" style={styles.text} numberOfLines={2}>
          Plain <Text style={styles.bold}>bold</Text> and <Text style={styles.red}>red</Text> text
        </Text>
      </View>
      <View style={ui.row}>
        <Outcome testID="colorScheme">{colorScheme}</Outcome>
      </View>
      <Timers />
      <PressableDemo />
      <ScrollDemo scroll={scroll} />
      <Errors />
    </Section>
  );
}

const styles = StyleSheet.create({
  view: { padding: 6, backgroundColor: 'rgba(0, 122, 255, 0.15)', borderColor: '#007AFF', borderWidth: 1, borderRadius: 6 },
  text: { fontSize: 14, lineHeight: 18 },
  bold: { fontWeight: 'bold' },
  red: { color: 'red' },
  pressable: { padding: 4, marginVertical: 2, backgroundColor: '#eeeeee', borderRadius: 4 },
  hovered: { backgroundColor: '#dddddd' },
  pressed: { backgroundColor: '#bbbbbb' },
  scroll: { height: 80, borderWidth: 1, borderColor: 'separatorColor' },
  scrollRow: { height: 18, paddingLeft: 4 },
});
