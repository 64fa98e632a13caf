import { useRef } from 'react';
import { StyleSheet, View } from 'react-native';
import { Basics } from './Basics.js';
import { Controls } from './Controls.js';
import { ModuleCalls } from './ModuleCalls.js';
import { Outcome, styles as ui } from './ui.js';
import { brief } from './probe.js';

export function MainWindow(props) {
  const { rootTag, ...initialProps } = props;
  const anchor = useRef(null);
  const scroll = useRef(null);
  return (
    <View style={styles.window}>
      <View style={ui.row}>
        <Outcome testID="rootTag">{String(rootTag)}</Outcome>
        <Outcome testID="initialProps">{` ${brief(initialProps)}`}</Outcome>
      </View>
      <View style={styles.columns}>
        <View style={styles.column}>
          <Basics anchor={anchor} scroll={scroll} />
        </View>
        <View style={styles.column}>
          <Controls />
        </View>
      </View>
      <ModuleCalls anchor={anchor} scroll={scroll} />
    </View>
  );
}

const styles = StyleSheet.create({
  window: { flex: 1, padding: 4, backgroundColor: 'windowBackgroundColor' },
  columns: { flexDirection: 'row' },
  column: { flex: 1 },
});
