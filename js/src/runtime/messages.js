// The host's messages arrive as one JSON array per call of `__vlmReceive`, in the order
// things happened. Each concern registers the handler of its message type.
import { reportError } from './errors.js';

const handlers = new Map();

export function onMessage(type, handler) {
  handlers.set(type, handler);
}

export function receive(messagesJson) {
  let messages;
  try {
    messages = JSON.parse(messagesJson);
  } catch (error) {
    reportError(error, { fatal: false });
    return;
  }
  if (!Array.isArray(messages)) messages = [messages];
  for (const message of messages) {
    const handler = message && handlers.get(message.type);
    if (!handler) {
      console.warn(`Ignored a host message of unknown type ${JSON.stringify(message && message.type)}`);
      continue;
    }
    try {
      handler(message);
    } catch (error) {
      reportError(error, { rootTag: typeof message.rootTag === 'number' ? message.rootTag : -1 });
    }
  }
}
