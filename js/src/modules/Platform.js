export const Platform = Object.freeze({
  OS: 'linux',
  select(choices) {
    if (!choices) return undefined;
    if ('linux' in choices) return choices.linux;
    if ('native' in choices) return choices.native;
    return choices.default;
  },
});
