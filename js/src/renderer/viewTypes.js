// The host's view types, as `viewTypes()` lists them: properties with their kinds,
// commands, and events sent without an event property (delivered to on<Event> handlers).
import { native } from '../runtime/host.js';

let types = null;

const handlerName = (event) => `on${event[0].toUpperCase()}${event.slice(1)}`;

function load() {
  types = new Map();
  for (const type of JSON.parse(native().viewTypes())) {
    types.set(type.name, {
      name: type.name,
      props: new Map((type.props || []).map((prop) => [prop.name, prop.kind])),
      commands: type.commands || [],
      eventHandlers: new Set((type.events || []).map(handlerName)),
    });
  }
}

export function viewType(name) {
  if (!types) load();
  const type = types.get(name);
  if (!type) throw new Error(`The host has no view type named "${name}"`);
  return type;
}

export const isEventKind = (kind) => kind === 'bubblingEvent' || kind === 'directEvent';

// The handler of a view event: the event property itself (`onChange`), or the handler of
// an event the type sends without one (`change` → `onChange`).
export function handlerFor(handlers, eventName) {
  return handlers[eventName] || handlers[handlerName(eventName)];
}
