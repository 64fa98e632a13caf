// One message of a transcript: who wrote it, its text with headers, and its attachment.
import React from 'react';
import { View, Text } from 'react-native';
import { useTheme } from '../state/desktop.js';
import { markdownBlocks } from '../state/markdown.js';
import { describeAttachment } from '../state/attachments.js';
import { agentName } from '../state/agents.js';

export default function Message({ message, agentId, sizes }) {
  const palette = useTheme();
  const mine = message.role === 'user';
  return (
    <View testID={`message-${message.id}`} style={{ alignSelf: mine ? 'flex-end' : 'stretch', maxWidth: mine ? '80%' : '100%',
      marginBottom: 12, paddingHorizontal: 14, paddingVertical: 10, borderRadius: 10,
      backgroundColor: mine ? palette.userBubble : palette.agentBubble, borderWidth: mine ? 0 : 1, borderColor: palette.separator }}>
      <Text style={{ fontSize: sizes.meta, color: palette.textMuted, marginBottom: 4 }}>{mine ? 'You' : agentName(agentId)}</Text>
      {markdownBlocks(message.text).map((block, i) => (
        <Text key={i} testID={`message-${message.id}-${block.kind}-${i}`}
          style={{ fontSize: sizes[block.kind === 'paragraph' ? 'body' : block.kind], lineHeight: block.kind === 'paragraph' ? sizes.lineHeight : 0,
            fontWeight: block.kind === 'paragraph' ? 'normal' : '700', color: palette.text, marginTop: i === 0 ? 0 : 6 }}>
          {block.text}
        </Text>
      ))}
      {message.attachment ? (
        <Text testID={`message-${message.id}-attachment`} style={{ fontSize: sizes.meta, color: palette.textSecondary, marginTop: 6 }}>
          📎 {describeAttachment(message.attachment)}
        </Text>
      ) : null}
    </View>
  );
}
