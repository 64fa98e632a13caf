// The connection editor: name, address and two switches. Save and Cancel reach the main
// window as the window manager's events.
import React, { useState } from 'react';
import { View, MacComboBox, MacCheckbox } from 'react-native';
import { nativeBody, windowManager } from '../state/desktop.js';
import { windowRoot } from '../components/WindowFrame.jsx';
import Button from '../components/Button.jsx';
import { Heading, FormRow, DialogButtons } from '../components/Form.jsx';

const ADDRESSES = [
  { label: 'Local stand-in', value: 'local://stand-in' },
  { label: 'Loopback (port 7400)', value: 'http://127.0.0.1:7400' },
];

function Editor(props) {
  const connection = props.connection && typeof props.connection === 'object' ? props.connection : null;
  const [name, setName] = useState(connection?.name ?? '');
  const [url, setUrl] = useState(connection?.url ?? '');
  const [useTls, setUseTls] = useState(connection?.useTls === true);
  const [isDefault, setIsDefault] = useState(connection?.isDefault === true);
  const save = () => name.trim() && windowManager.submitConnectionEditor({ connection: { id: connection?.id ?? null, name, url, useTls, isDefault } });
  const text = (set) => (e) => set(nativeBody(e).value ?? '');
  return (
    <View style={{ flex: 1 }}>
      <Heading>{connection?.id ? 'Edit Connection' : 'New Connection'}</Heading>
      <FormRow label="Name" labelWidth={110}>
        <MacComboBox testID="connection-name" options={[]} inputValue={name} placeholder="My connection"
          onInputChange={text(setName)} onSubmitValue={save} style={{ flex: 1 }} />
      </FormRow>
      <FormRow label="Address" labelWidth={110}>
        <MacComboBox testID="connection-url" options={ADDRESSES} inputValue={url} placeholder="local://stand-in"
          onInputChange={text(setUrl)} onChange={text(setUrl)} onSubmitValue={save} style={{ flex: 1 }} />
      </FormRow>
      <View style={{ marginLeft: 110 }}>
        <MacCheckbox testID="connection-tls" label="Use an encrypted connection" value={useTls}
          onChange={(e) => setUseTls(nativeBody(e).value === true)} style={{ height: 24, marginBottom: 6 }} />
        <MacCheckbox testID="connection-default" label="Use for new sessions" value={isDefault}
          onChange={(e) => setIsDefault(nativeBody(e).value === true)} style={{ height: 24 }} />
      </View>
      <DialogButtons>
        <Button testID="connection-cancel" title="Cancel" onPress={() => windowManager.cancelConnectionEditor()} />
        <Button testID="connection-save" title="Save" kind="primary" disabled={!name.trim()} onPress={save} />
      </DialogButtons>
    </View>
  );
}

export default windowRoot('connection-editor', Editor);
