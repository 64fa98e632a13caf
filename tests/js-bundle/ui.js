// The few building blocks every section uses.
import { Pressable, StyleSheet, Text, View } from 'react-native';

export function Button({ testID, title, onPress }) {
  return (
    <Pressable testID={testID} onPress={onPress} style={({ pressed }) => [styles.button, pressed && styles.pressed]}>
      <Text style={styles.buttonLabel}>{title}</Text>
    </Pressable>
  );
}

export function Outcome({ testID, children }) {
  return (
    <Text testID={testID} style={styles.outcome} numberOfLines={1}>
      {children}
    </Text>
  );
}

export function Section({ title, children }) {
  return (
    <View style={styles.section}>
      <Text style={styles.heading}>{title}</Text>
      {children}
    </View>
  );
}

export const styles = StyleSheet.create({
  section: { padding: 6, borderWidth: 1, borderColor: 'separatorColor', borderRadius: 4, margin: 3 },
  heading: { fontSize: 12, fontWeight: 'bold', marginBottom: 3 },
  button: { paddingHorizontal: 6, paddingVertical: 2, backgroundColor: '#e4e4e4', borderRadius: 3, marginRight: 4 },
  pressed: { backgroundColor: '#b8c8e8' },
  buttonLabel: { fontSize: 11 },
  outcome: { fontSize: 11, color: 'secondaryLabelColor' },
  row: { flexDirection: 'row', alignItems: 'center', marginVertical: 1 },
});
