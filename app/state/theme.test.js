import test from 'node:test';
import assert from 'node:assert/strict';
import { hostColor, withAlpha, paletteFor } from './theme.js';

test('theme colours become the host\'s #RRGGBBAA', () => {
  const cases = [
    ['#FF8000', '#FF8000FF'],
    ['#ff8000', '#FF8000FF'],
    ['#11223344', '#11223344'],
    ['rgba(255, 128, 0, 0.500)', '#FF800080'],
    ['rgba(0, 0, 0, 0.250)', '#00000040'],
    ['rgb(1, 2, 3)', '#010203FF'],
    ['rgba(300, -1, 0, 2)', null], // not a colour the theme speaks: a minus sign is no digit
    ['blue', null],
    [null, null],
  ];
  for (const [input, want] of cases) assert.equal(hostColor(input), want, String(input));
  assert.equal(withAlpha('#3584E4', 0.5), '#3584E480');
});

test('a theme payload colours the palette; its appearance wins', () => {
  const payload = { appearance: 'dark', accent: '#0A84FF', text: '#FFFFFF', separator: 'rgba(255, 255, 255, 0.100)', danger: 'nonsense' };
  const palette = paletteFor('light', payload);
  assert.equal(palette.appearance, 'dark');
  assert.equal(palette.accent, '#0A84FFFF');
  assert.equal(palette.separator, '#FFFFFF1A');
  assert.equal(palette.danger, paletteFor('dark').danger, 'an unreadable colour keeps the built-in one');
  assert.equal(palette.selection, '#0A84FF40');
  assert.equal(paletteFor('light').appearance, 'light');
  assert.notEqual(paletteFor('light').windowBackground, paletteFor('dark').windowBackground);
});
