// The agents a session can be started with, and the working folders offered for it.
// There is no network: every agent is answered by the local stand-in.

export const AGENTS = [
  { id: 'planner', name: 'Planner', description: 'Breaks work into steps' },
  { id: 'reviewer', name: 'Reviewer', description: 'Reads changes and comments on them' },
  { id: 'writer', name: 'Writer', description: 'Drafts and edits text' },
];

export const WORKING_FOLDERS = ['~/Projects', '~/Projects/velmora', '~/Documents', '/tmp'];

export function agentName(id) {
  return AGENTS.find((a) => a.id === id)?.name ?? 'Agent';
}

export function agentOptions() {
  return AGENTS.map((a) => ({ label: a.name, value: a.id }));
}

export function folderOptions(recent = []) {
  const seen = new Set();
  return [...recent, ...WORKING_FOLDERS]
    .filter((f) => typeof f === 'string' && f.trim() && !seen.has(f) && seen.add(f))
    .map((f) => ({ label: f, value: f }));
}
