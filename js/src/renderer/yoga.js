// yoga-layout is WebAssembly and loads asynchronously; root views wait for it.
import { loadYoga } from 'yoga-layout/load';

let yoga = null;
let config = null;

export const yogaReady = loadYoga().then((loaded) => {
  yoga = loaded;
  config = yoga.Config.create();
  // Frames in whole points, as the host draws them.
  config.setPointScaleFactor(1);
  return yoga;
});

export const isYogaLoaded = () => yoga !== null;

export function createYogaNode() {
  return yoga.Node.create(config);
}
