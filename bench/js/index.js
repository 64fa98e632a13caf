// The engine benchmarks' bundle: lists whose one row's text changes, and a multiline input
// whose text JavaScript holds and sets back (or leaves alone). `globalThis.bench` is how the
// benchmark changes state and learns that the first render is in.
import { memo, useEffect, useRef, useState } from 'react';
import { AppRegistry, ScrollView, StyleSheet, Text, View, VLMMacTextView } from 'react-native';

const bench = { ready: false };
globalThis.bench = bench;

const Row = memo(function Row({ text }) {
  return (
    <View style={styles.row}>
      <Text style={styles.rowText}>{text}</Text>
    </View>
  );
});

function List({ count }) {
  const [rows, setRows] = useState(() => Array.from({ length: count }, (_, i) => `Row ${i + 1} of ${count}`));
  useEffect(() => {
    bench.setRow = (index, text) => setRows((old) => old.map((row, i) => (i === index ? text : row)));
    bench.ready = true;
  }, []);
  return (
    <ScrollView style={styles.fill}>
      {rows.map((text, i) => <Row key={i} text={text} />)}
    </ScrollView>
  );
}

function Input({ controlled }) {
  const input = useRef(null);
  const [text, setText] = useState('');
  useEffect(() => {
    bench.focus = () => input.current.focus();
    bench.ready = true;
  }, []);
  // Controlled: JavaScript holds the text and sets it back after each change.
  useEffect(() => {
    if (controlled && input.current) input.current.setText(text);
  }, [controlled, text]);
  return (
    <VLMMacTextView ref={input} style={styles.fill} fontSize={13}
      onChange={controlled ? ({ nativeEvent }) => setText(nativeEvent.text) : undefined} />
  );
}

AppRegistry.registerComponent('BenchList10', () => () => <List count={10} />);
AppRegistry.registerComponent('BenchList1000', () => () => <List count={1000} />);
AppRegistry.registerComponent('BenchInputControlled', () => () => <Input controlled />);
AppRegistry.registerComponent('BenchInputUncontrolled', () => () => <Input controlled={false} />);

const styles = StyleSheet.create({
  fill: { flex: 1 },
  row: { height: 20, paddingHorizontal: 8, justifyContent: 'center', borderBottomWidth: 1, borderColor: '#dddddd' },
  rowText: { fontSize: 13 },
});
