// The local stand-in that answers every message after a short delay. It says what it is:
// no agent is reached, nothing leaves the machine.

import { agentName } from './agents.js';

export const STAND_IN_DELAY_MS = 700;

const words = (text) => text.split(/\s+/).filter(Boolean).length;

export function standInReply(agentId, text, attachment) {
  const said = text.trim();
  const quote = said.length > 80 ? `${said.slice(0, 77)}…` : said;
  const lines = [
    '## Answer from the stand-in',
    `I am a local stand-in for the ${agentName(agentId)} agent: no agent is connected, and nothing left this machine.`,
  ];
  if (said) lines.push(`You wrote ${words(said)} ${words(said) === 1 ? 'word' : 'words'}: “${quote}”`);
  if (attachment) lines.push(`I received the file ${attachment.filename} (${attachment.mimeType}).`);
  return lines.join('\n');
}

// Answers through `schedule(fn, ms)` (setTimeout in the application, a fake in tests);
// `cancel` drops every answer still to come, for sessions that were cleared meanwhile.
export function createStandInAgent({ schedule, unschedule, deliver, delayMs = STAND_IN_DELAY_MS }) {
  const pending = new Set();
  return {
    ask(sessionId, agentId, text, attachment) {
      const handle = schedule(() => {
        pending.delete(handle);
        deliver(sessionId, standInReply(agentId, text, attachment));
      }, delayMs);
      pending.add(handle);
    },
    cancel() {
      for (const handle of pending) unschedule(handle);
      pending.clear();
    },
    get pendingCount() {
      return pending.size;
    },
  };
}
