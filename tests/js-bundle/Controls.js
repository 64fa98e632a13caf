// The host's own controls, each with its events shown beside it.
import { useRef, useState } from 'react';
import { MacCheckbox, MacComboBox, MacDragView, MacSelect, StyleSheet, View, VLMMacTextView } from 'react-native';
import { Button, Outcome, Section, styles as ui } from './ui.js';
import { brief, record } from './probe.js';

const OPTIONS = [
  { label: 'Alpha', value: 'a' },
  { label: 'Beta', value: 'b' },
  { label: 'Gamma', value: 'g' },
];

function logViewEvent(name, nativeEvent) {
  record((p) => p.viewEvents.push({ name, nativeEvent }));
}

function CheckboxRow() {
  const [value, setValue] = useState(false);
  return (
    <View style={ui.row}>
      <MacCheckbox testID="checkbox" label="Check me" value={value} style={styles.checkbox}
        onChange={({ nativeEvent }) => {
          logViewEvent('checkbox.onChange', nativeEvent);
          setValue(nativeEvent.value);
        }} />
      <Outcome testID="checkbox.value">{String(value)}</Outcome>
    </View>
  );
}

function ComboRow() {
  const [input, setInput] = useState('');
  const [picked, setPicked] = useState('');
  const [submitted, setSubmitted] = useState('');
  return (
    <View style={ui.row}>
      <MacComboBox testID="combo" options={OPTIONS} inputValue={input} placeholder="Folder" style={styles.field}
        onInputChange={({ nativeEvent }) => setInput(nativeEvent.value)}
        onChange={({ nativeEvent }) => setPicked(nativeEvent.value)}
        onSubmitValue={({ nativeEvent }) => setSubmitted(nativeEvent.value)} />
      <Outcome testID="combo.input">{input}</Outcome>
      <Outcome testID="combo.change">{` ${picked}`}</Outcome>
      <Outcome testID="combo.submit">{` ${submitted}`}</Outcome>
    </View>
  );
}

function SelectRow() {
  const [value, setValue] = useState('');
  return (
    <View style={ui.row}>
      <MacSelect testID="select" options={OPTIONS} selectedValue={value} placeholder="Choose…" style={styles.field}
        onChange={({ nativeEvent }) => setValue(nativeEvent.value)} />
      <Outcome testID="select.value">{value}</Outcome>
    </View>
  );
}

const DRAG_EVENTS = ['onDragStart', 'onDragMove', 'onDragEnd', 'onDragCancel', 'onAuxiliaryClick', 'onKeyIncrement', 'onKeyDecrement'];

function DragRow() {
  const [last, setLast] = useState('');
  const handlers = Object.fromEntries(
    DRAG_EVENTS.map((name) => [name, ({ nativeEvent }) => {
      logViewEvent(`drag.${name}`, nativeEvent);
      setLast(`${name} ${brief(nativeEvent)}`);
    }]),
  );
  return (
    <View style={ui.row}>
      <MacDragView testID="drag" keyboardAdjustable style={styles.drag} {...handlers} />
      <Outcome testID="drag.last">{last}</Outcome>
    </View>
  );
}

function TextInputRow() {
  const input = useRef(null);
  const [changed, setChanged] = useState('');
  const [submitted, setSubmitted] = useState('');
  const [height, setHeight] = useState(0);
  return (
    <View>
      <VLMMacTextView ref={input} testID="textInput" placeholder="Type here" fontSize={13} autoGrow maxHeight={120}
        style={[styles.input, height > 0 && { height: Math.min(Math.max(height, 40), 120) }]}
        onChange={({ nativeEvent }) => setChanged(nativeEvent.text)}
        onSubmit={({ nativeEvent }) => setSubmitted(nativeEvent.text)}
        onMacContentSizeChange={({ nativeEvent }) => setHeight(nativeEvent.height)} />
      <View style={ui.row}>
        <Button testID="textInput.setText" title="setText" onPress={() => input.current.setText('set by command')} />
        <Button testID="textInput.focus" title="focus" onPress={() => input.current.focus()} />
        <Outcome testID="textInput.change">{changed}</Outcome>
        <Outcome testID="textInput.submit">{` ${submitted}`}</Outcome>
        <Outcome testID="textInput.height">{` ${height}`}</Outcome>
      </View>
    </View>
  );
}

export function Controls() {
  return (
    <Section title="Controls">
      <CheckboxRow />
      <ComboRow />
      <SelectRow />
      <DragRow />
      <TextInputRow />
    </Section>
  );
}

const styles = StyleSheet.create({
  checkbox: { width: 120, height: 18, marginRight: 6 },
  field: { width: 160, height: 24, marginRight: 6 },
  drag: { width: 60, height: 20, backgroundColor: '#d0d0d0', marginRight: 6 },
  input: { width: 300, height: 40, borderWidth: 1, borderColor: 'separatorColor' },
});
