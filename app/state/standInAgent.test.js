import test from 'node:test';
import assert from 'node:assert/strict';
import { createStandInAgent, standInReply } from './standInAgent.js';

test('the stand-in says it is one, and what it received', () => {
  const reply = standInReply('reviewer', '  please look at this  ', { filename: 'plan.pdf', mimeType: 'application/pdf' });
  assert.match(reply, /^## Answer from the stand-in\n/);
  assert.match(reply, /local stand-in/);
  assert.match(reply, /4 words: “please look at this”/);
  assert.match(reply, /plan\.pdf \(application\/pdf\)/);
  assert.match(standInReply('x', 'a'.repeat(200)), /…”/);
  assert.match(standInReply('planner', 'one'), /1 word:/);
});

test('answers come after the delay, and cancelling drops those still to come', () => {
  const timers = new Map();
  let next = 1;
  const delivered = [];
  const agent = createStandInAgent({
    schedule: (fn, ms) => { timers.set(next, { fn, ms }); return next++; },
    unschedule: (h) => timers.delete(h),
    deliver: (sessionId, text) => delivered.push([sessionId, text]),
    delayMs: 500,
  });
  agent.ask('s1', 'planner', 'first');
  agent.ask('s2', 'writer', 'second');
  assert.deepEqual([...timers.values()].map((t) => t.ms), [500, 500]);
  timers.get(1).fn();
  assert.equal(delivered.length, 1);
  assert.equal(delivered[0][0], 's1');
  assert.equal(agent.pendingCount, 1);
  agent.cancel();
  assert.equal(timers.size, 1, 'only the delivered timer is left in the fake');
  assert.equal(agent.pendingCount, 0);
});
