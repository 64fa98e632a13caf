import test from 'node:test';
import assert from 'node:assert/strict';
import { base64ByteLength, attachmentFromPick, describeAttachment, pickErrorText, formatSize } from './attachments.js';

test('a picked file shows its name, type and size', () => {
  const cases = [['', 0], ['YQ==', 1], ['YWI=', 2], ['YWJj', 3], [Buffer.alloc(5000).toString('base64'), 5000]];
  for (const [b64, n] of cases) assert.equal(base64ByteLength(b64), n);
  const a = attachmentFromPick({ filename: 'notes.pdf', mime_type: 'application/pdf', data_base64: Buffer.alloc(2048).toString('base64') });
  assert.equal(describeAttachment(a), 'notes.pdf · application/pdf · 2.0 KB');
  assert.equal(attachmentFromPick(null), null, 'a cancelled pick attaches nothing');
  assert.deepEqual(attachmentFromPick({}), { filename: 'unnamed', mimeType: 'application/octet-stream', size: 0 });
  assert.equal(formatSize(3 * 1024 * 1024), '3.0 MB');
});

test('a refused pick is told in the picker\'s own words', () => {
  const message = 'File too large (15728641 bytes). Limit is 15728640 bytes.';
  assert.equal(pickErrorText({ code: 'file_too_large', message }), `Not attached: ${message}`);
  assert.match(pickErrorText({ code: 'read_failed', message: 'gone' }), /could not be read \(gone\)/);
  assert.match(pickErrorText(undefined), /could not be picked/);
});
