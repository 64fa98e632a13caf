// "New Session": which agent, in which working folder. Submitting hands the choice to the
// main window through the window manager.
import React, { useState } from 'react';
import { View, Text, MacSelect, MacComboBox } from 'react-native';
import { useTheme, nativeBody, windowManager } from '../state/desktop.js';
import { AGENTS, agentOptions, folderOptions } from '../state/agents.js';
import { windowRoot } from '../components/WindowFrame.jsx';
import Button from '../components/Button.jsx';
import { Heading, FormRow, DialogButtons } from '../components/Form.jsx';

const listOr = (value, fallback) => (Array.isArray(value) && value.length ? value : fallback);

function AgentPicker(props) {
  const palette = useTheme();
  const agents = listOr(props.agents, agentOptions());
  const folders = listOr(props.folders, folderOptions());
  const [agentId, setAgentId] = useState('');
  const [folder, setFolder] = useState(folders[0]?.value ?? '');
  const [title, setTitle] = useState('');
  const agent = AGENTS.find((a) => a.id === agentId);
  const submit = () => agentId && windowManager.submitAgentPicker({ agentId, folder, title });
  return (
    <View style={{ flex: 1 }}>
      <Heading detail="Choose the agent to talk to and the folder it works in.">New Session</Heading>
      <FormRow label="Agent" labelWidth={130}>
        <MacSelect testID="agent-picker-agent" options={agents} selectedValue={agentId} placeholder="Choose an agent"
          onChange={(e) => setAgentId(nativeBody(e).value ?? '')} style={{ flex: 1 }} />
      </FormRow>
      <Text testID="agent-picker-description" style={{ fontSize: 12, color: palette.textMuted, marginLeft: 130, marginBottom: 10 }}>
        {agent ? `${agent.description}. Answered by the local stand-in.` : 'Every agent is answered by the local stand-in.'}
      </Text>
      <FormRow label="Working folder" labelWidth={130}>
        <MacComboBox testID="agent-picker-folder" options={folders} inputValue={folder} placeholder="~/Projects"
          onInputChange={(e) => setFolder(nativeBody(e).value ?? '')} onChange={(e) => setFolder(nativeBody(e).value ?? '')}
          onSubmitValue={submit} style={{ flex: 1 }} />
      </FormRow>
      <FormRow label="Title (optional)" labelWidth={130}>
        <MacComboBox testID="agent-picker-title" options={[]} inputValue={title} placeholder="New session"
          onInputChange={(e) => setTitle(nativeBody(e).value ?? '')} onSubmitValue={submit} style={{ flex: 1 }} />
      </FormRow>
      <DialogButtons>
        <Button testID="agent-picker-cancel" title="Cancel" onPress={() => windowManager.cancelAgentPicker()} />
        <Button testID="agent-picker-start" title="Start Session" kind="primary" disabled={!agentId} onPress={submit} />
      </DialogButtons>
    </View>
  );
}

export default windowRoot('agent-picker', AgentPicker);
