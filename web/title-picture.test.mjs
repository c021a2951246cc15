// The title check against the game's own pictures: the desktop title screen passes, the
// level and a blank picture do not. Run with `node --test web/`.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { decodePng } from './png.mjs';
import { titleScreenProblems } from './title-picture.mjs';

const shot = (name) => decodePng(readFileSync(new URL(`../docs/screenshots/${name}`, import.meta.url)));

test('the desktop title screen shows the title and the menu', () => {
  assert.deepEqual(titleScreenProblems(shot('title.png')), []);
});

test('pictures that are not the title screen are refused, each for what it lacks', () => {
  const level = titleScreenProblems(shot('level.png'));
  assert.ok(level.length > 0, 'the level picture passed as a title screen');
  const blank = { width: 64, height: 36, pixels: Buffer.alloc(64 * 36 * 4, 0) };
  const problems = titleScreenProblems(blank);
  assert.equal(problems.length, 2, problems.join('; '));  // no title, no buttons; dark is everywhere
  const white = { width: 64, height: 36, pixels: Buffer.alloc(64 * 36 * 4, 255) };
  assert.equal(titleScreenProblems(white).length, 2);  // no title, no panel
});
