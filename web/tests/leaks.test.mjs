// A page that makes and removes players keeps nothing of them: after fifty
// cycles of every kind (movie_cycles.mjs) its timers, listeners, the
// JavaScript values C++ holds and the module's heap in use are where they
// were. The long run (web/long_run) does the same a thousand times and
// then plays for minutes.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { openPage, openWorld } from './harness.mjs';
import { installLiveHandles, liveFigures } from './live_handles.mjs';
import { CycleKinds, cyclePage, quiet, runCycles } from './movie_cycles.mjs';

let world;
before(async () => { world = await openWorld(); });
after(async () => { await world.close(); });

const kept = ({ timeouts, intervals, frames, listenersByPlace, heapInUse, handles }) =>
  ({ timeouts, intervals, frames, listenersByPlace: { ...listenersByPlace, removed: undefined }, heapInUse, handles });

test('fifty players made and removed leave no timer, listener, held value or heap behind', async () => {
  const page = await openPage(world, 'cycles', cyclePage, { init: installLiveHandles });
  // A first round of every kind makes what the module makes once (its
  // first allocations); what stays after that is the baseline.
  await runCycles(page, { count: CycleKinds.length, momentMillis: 30 });
  await quiet(page);
  const start = await liveFigures(page);
  assert.ok(start.heapInUse > 0 && start.handles !== null, 'the module reports its figures');
  await runCycles(page, { from: CycleKinds.length, count: 50, momentMillis: 30 });
  await quiet(page);
  assert.deepEqual(kept(await liveFigures(page)), kept(start));
  assert.deepEqual(page.errors, []);
  await page.close();
});
