// A harness run's root component: a plain view of the harness commands it receives, from
// the event and from the command file, and (for the harnesses with a state file) a record
// of each one.
import React, { useEffect, useState } from 'react';
import { View, Text, ScrollView } from 'react-native';
import { useTheme, useDesktopEvent, windowManager } from '../state/desktop.js';
import { harnessCommand, addCommand, HARNESS_PROPS } from '../state/harness.js';
import { windowRoot } from '../components/WindowFrame.jsx';
import { Heading } from '../components/Form.jsx';

function Harness({ name, recorder, props }) {
  const palette = useTheme();
  const [commands, setCommands] = useState([]);
  const runId = typeof props.scrollHarnessRunId === 'string' ? props.scrollHarnessRunId : '';
  const take = (entry) => setCommands((list) => addCommand(list, entry));
  useEffect(() => {
    if (recorder && commands.length) windowManager[recorder]({ harness: name, lastCommand: commands[0].command, commandCount: commands.length });
  }, [commands]);
  useDesktopEvent('progressiveScrollHarnessCommand', (body) => take(harnessCommand(body, 'event', runId)));
  useEffect(() => {
    windowManager.readProgressiveScrollHarnessCommand().then((body) => take(harnessCommand(body, 'file', runId)), () => {});
  }, []);
  const mono = { fontSize: 12, color: palette.text };
  return (
    <View style={{ flex: 1 }}>
      <Heading detail="Harness commands appear here as they arrive.">{name}</Heading>
      <Text testID="harness-props" style={{ ...mono, color: palette.textSecondary, marginBottom: 10 }}>
        {HARNESS_PROPS.map((k) => `${k}: ${JSON.stringify(props[k] ?? null)}`).join('\n')}
      </Text>
      <Text testID="harness-count" style={{ fontSize: 13, fontWeight: '700', color: palette.text, marginBottom: 6 }}>
        {`${commands.length} ${commands.length === 1 ? 'command' : 'commands'}`}
      </Text>
      <ScrollView testID="harness-commands" style={{ flex: 1 }}>
        {commands.map((c, i) => (
          <Text key={`${c.command}-${c.postedAtMs}-${i}`} testID={`harness-command-${commands.length - 1 - i}`} style={mono}>
            {`${c.command}  (${c.source}${c.postedAtMs !== null ? `, posted at ${c.postedAtMs}` : ''}${c.staleRun ? ', an earlier run' : ''})`}
          </Text>
        ))}
      </ScrollView>
    </View>
  );
}

export function harnessComponent(name, recorder) {
  return windowRoot('harness', (props) => <Harness name={name} recorder={recorder} props={props} />);
}
