// The host's side of the contract: the synchronous functions the engine installs on
// `__vlmNative` and the facts it puts on `__vlmHost`, both before the bundle runs.

export function native() {
  const host = globalThis.__vlmNative;
  if (!host) throw new Error('__vlmNative is missing: this code runs only inside the Velmora host');
  return host;
}

export function hostInfo() {
  return globalThis.__vlmHost || {};
}
