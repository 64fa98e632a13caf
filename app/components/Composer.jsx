// Where a message is written: the multiline input (Return sends, Shift-Return breaks the
// line, it grows with its text), the attach button, the message limit and the actions.
import React, { useRef, useState } from 'react';
import { View, Text, VLMMacTextView, findNodeHandle } from 'react-native';
import { useTheme, nativeBody, windowManager, attachmentPicker } from '../state/desktop.js';
import { composerHeight, COMPOSER } from '../state/layout.js';
import { attachmentFromPick, describeAttachment, pickErrorText } from '../state/attachments.js';
import Button from './Button.jsx';

export default function Composer({ enabled, busy, onSend, used, limit }) {
  const palette = useTheme();
  const input = useRef(null);
  const actionsAnchor = useRef(null);
  const limitAnchor = useRef(null);
  const [draft, setDraft] = useState('');
  const [height, setHeight] = useState(COMPOSER.min);
  const [attachment, setAttachment] = useState(null);
  const [problem, setProblem] = useState('');

  const send = (text) => {
    if (!enabled || busy || (!text.trim() && !attachment)) return;
    if (!onSend(text, attachment)) return;
    input.current?.setText?.('');
    setDraft('');
    setAttachment(null);
    setProblem('');
  };

  const attach = () => {
    attachmentPicker.pick({}).then((result) => {
      const picked = attachmentFromPick(result);
      if (picked) { setAttachment(picked); setProblem(''); }
    }, (error) => setProblem(pickErrorText(error)));
  };

  const anchored = (ref, open) => () => open(findNodeHandle(ref.current));

  return (
    <View testID="composer" style={{ paddingHorizontal: 18, paddingTop: 10, paddingBottom: 14 }}>
      {attachment ? (
        <View testID="attachment-chip" style={{ flexDirection: 'row', alignItems: 'center', alignSelf: 'flex-start', marginBottom: 8,
          paddingLeft: 10, borderRadius: 6, borderWidth: 1, borderColor: palette.separator, backgroundColor: palette.controlBackground }}>
          <Text testID="attachment-description" style={{ fontSize: 12, color: palette.text }}>{describeAttachment(attachment)}</Text>
          <Button testID="attachment-remove" title="Remove" kind="flat" compact onPress={() => setAttachment(null)} />
        </View>
      ) : null}
      {problem ? <Text testID="composer-problem" style={{ fontSize: 12, color: palette.danger, marginBottom: 8 }}>{problem}</Text> : null}
      <View style={{ flexDirection: 'row', alignItems: 'flex-end', gap: 8 }}>
        <Button testID="composer-attach" title="Attach…" onPress={attach} disabled={!enabled} />
        <View style={{ flex: 1, height: composerHeight(height) + 2, borderRadius: 8, borderWidth: 1,
          borderColor: palette.separator, backgroundColor: palette.controlBackground, padding: 1 }}>
          <VLMMacTextView ref={input} testID="composer-input" accessibilityLabel="Message"
            style={{ flex: 1 }} editable={enabled} autoGrow maxHeight={COMPOSER.max} fontSize={14}
            textColor={palette.text} placeholderTextColor={palette.textMuted}
            placeholder={enabled ? 'Write to the agent. Return sends, Shift-Return breaks the line' : 'Start a session to write'}
            onChange={(e) => setDraft(nativeBody(e).text ?? '')}
            onSubmit={(e) => send(nativeBody(e).text ?? '')}
            onMacContentSizeChange={(e) => setHeight(nativeBody(e).height)} />
        </View>
        <View ref={limitAnchor} collapsable={false}>
          <Button testID="composer-limit" title={`${used}/${limit}`} accessibilityLabel="Message limit" kind="flat"
            onPress={anchored(limitAnchor, (anchorTag) => windowManager.openMessageLimitPopover({ anchorTag, popoverId: 'message-limit-popover', width: 300, height: 210 }))} />
        </View>
        <View ref={actionsAnchor} collapsable={false}>
          <Button testID="composer-actions" title="…" accessibilityLabel="Actions"
            onPress={anchored(actionsAnchor, (anchorTag) => windowManager.toggleActionsPopover({ anchorTag, width: 240, height: 210 }))} />
        </View>
        <Button testID="composer-send" title="Send" kind="primary" disabled={!enabled || busy || (!draft.trim() && !attachment)} onPress={() => send(draft)} />
      </View>
    </View>
  );
}
