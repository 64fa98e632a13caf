// The harness root components: each shows the harness commands it receives, and those with a
// state file record what they saw.

export const HARNESSES = [
  { name: 'ProgressiveScrollHarness', recorder: 'recordProgressiveScrollHarnessState' },
  { name: 'TranscriptScrollPersistenceHarness', recorder: null },
  { name: 'DesktopTranscriptRangeNavigationHarness', recorder: null },
  { name: 'SessionFiltersPopoverHarness', recorder: null },
  { name: 'DesktopNotificationRailHarness', recorder: null },
  { name: 'DesktopMarkdownGeometryHarness', recorder: 'recordMarkdownGeometryHarnessState' },
  { name: 'DesktopConnectionsPanelHarness', recorder: 'recordConnectionsPanelHarnessState' },
  { name: 'DesktopActionDisplayHarness', recorder: null },
  { name: 'DesktopWorkspaceHarness', recorder: 'recordDesktopWorkspaceHarnessState' },
  { name: 'DesktopRichSessionUiHarness', recorder: null },
];

// The initial properties a harness shows: the harness entries of the launch.
export const HARNESS_PROPS = ['enableScrollTestHarness', 'enableMarkdownGeometryHarness', 'connectionsHarnessCount',
  'connectionsHarnessPreset', 'scrollHarnessRunId', 'scrollHarnessBackingList', 'scrollHarnessGrowOnly',
  'transcriptScrollListImplementation', 'progressiveScrollBackingList', 'initialRestoreReady'];

// A command as the harness lists it, from the event or from the command file; null when it
// carries no command. The file may hold a command of an earlier run: `runId` tells.
export function harnessCommand(body, source, currentRunId) {
  if (!body || typeof body.command !== 'string') return null;
  const runId = typeof body.runId === 'string' ? body.runId : null;
  return {
    command: body.command,
    postedAtMs: typeof body.postedAtMs === 'number' ? body.postedAtMs : null,
    source,
    staleRun: runId !== null && typeof currentRunId === 'string' && runId !== currentRunId,
  };
}

// Adds a command to the list, newest first; the same command read back from the file after
// its event came is not listed twice.
export function addCommand(list, entry) {
  if (!entry) return list;
  if (entry.postedAtMs !== null && list.some((e) => e.command === entry.command && e.postedAtMs === entry.postedAtMs)) return list;
  return [entry, ...list].slice(0, 50);
}
