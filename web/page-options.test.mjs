// The page's address turned into the program's arguments. Run with `node --test web/`.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { downloadShare, programArguments, scriptFrames } from './page/page-options.mjs';

test('options in the address become the same options on the command line', () => {
  const cases = [
    ['', []],
    ['?headless', ['--headless']],
    ['?level=2&frames=1110&script=solve-level2.txt&headless',
      ['--level', '2', '--frames', '1110', '--script', '/levels/solve-level2.txt', '--headless']],
    ['?frame-time=1%2F30&frames=300&headless', ['--frame-time', '1/30', '--frames', '300', '--headless']],
    // A value is one argument however it is spelled: the game's option code judges it.
    ['?level=two%20words', ['--level', 'two words']],
    ['?level=--data-dir', ['--level', '--data-dir']],
  ];
  for (const [search, args] of cases) {
    const answer = programArguments(search);
    assert.deepEqual(answer.problems, [], search);
    assert.deepEqual(answer.args, args, search);
  }
  assert.equal(programArguments('?script=solve-level5.txt').script, 'solve-level5.txt');
});

test('an address that would reach past an option or out of levels/ is refused', () => {
  const cases = [
    ['?script=../CMakeLists.txt', 'not a plain file name'],
    ['?script=%2Fetc%2Fpasswd', 'not a plain file name'],
    ['?script=sub%2Fsolve.txt', 'not a plain file name'],
    ['?script=..', 'not a plain file name'],
    ['?script=.hidden', 'not a plain file name'],
    ['?script=', 'not a plain file name'],
    ['?script=a.txt&script=b.txt', 'only one script'],
    ['?--level=2', 'not an option name'],
    ['?level%20x=2', 'not an option name'],
    ['?Level=2', 'not an option name'],
  ];
  for (const [search, reason] of cases) {
    const { problems } = programArguments(search);
    assert.equal(problems.length, 1, search);
    assert.match(problems[0], new RegExp(reason), search);
  }
});

test('the frame count of a solve script and the share of a download', () => {
  assert.equal(scriptFrames('# Level 2 won at frame 1100.\n# frames 1110\nf1 key down UpArrow\n'), 1110);
  assert.equal(scriptFrames('f1 key down UpArrow\n# frames soon\n'), null);
  assert.equal(downloadShare('Downloading data... (512/2048)'), 0.25);
  assert.equal(downloadShare('Downloading data... (2048/2048)'), 1);
  assert.equal(downloadShare('Running...'), null);
  assert.equal(downloadShare('Downloading data... (0/0)'), null);
});
