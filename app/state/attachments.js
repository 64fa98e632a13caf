// What the composer shows of a picked file, and of a pick that failed.

// Bytes held by a Base64 text (standard alphabet, padded).
export function base64ByteLength(text) {
  if (typeof text !== 'string' || text.length === 0) return 0;
  const padding = text.endsWith('==') ? 2 : text.endsWith('=') ? 1 : 0;
  return Math.floor((text.length * 3) / 4) - padding;
}

export function formatSize(bytes) {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

// The picker's result, or null for a cancelled pick. Only what the transcript shows is kept.
export function attachmentFromPick(result) {
  if (!result || typeof result !== 'object') return null;
  const filename = typeof result.filename === 'string' && result.filename ? result.filename : 'unnamed';
  const mimeType = typeof result.mime_type === 'string' ? result.mime_type : 'application/octet-stream';
  return { filename, mimeType, size: base64ByteLength(result.data_base64) };
}

export const describeAttachment = (a) => `${a.filename} · ${a.mimeType} · ${formatSize(a.size)}`;

// A rejected pick as one line for the person: the refusal of a too large file in its own words.
export function pickErrorText(error) {
  const code = error?.code;
  const message = typeof error?.message === 'string' && error.message ? error.message : '';
  if (code === 'file_too_large') return `Not attached: ${message || 'the file is too large.'}`;
  if (code === 'read_failed') return `Not attached: the file could not be read${message ? ` (${message})` : ''}.`;
  return `Not attached: ${message || 'the file could not be picked.'}`;
}
