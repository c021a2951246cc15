// The page's address carries the program's options: `?level=2&frames=600&headless` becomes
// `--level 2 --frames 600 --headless`, so the game's own option code checks them as it does
// on the command line. Kept free of the browser so Node can test it.

// Where the page fetches a named input script from (beside the page, as the build copies
// tests/levels), and where it puts it in the program's file system.
export const scriptsUrl = 'tests/levels/';
export const scriptFolder = '/levels';

// An option name as the command line spells it; anything else would smuggle in more than an
// option (a value starting a second one, a space, another dash).
const optionName = /^[a-z][a-z0-9-]*$/;
// A script is named by its file name alone: the page fetches it from tests/levels/ beside it,
// and a name with a slash, a backslash or a leading dot could reach outside that folder.
const scriptName = /^[A-Za-z0-9][A-Za-z0-9._-]*$/;

// Answers { args, script, problems }: the program's arguments, the script file name to
// fetch (or null) and the reasons any part of the address was refused.
export function programArguments(search) {
  const args = [];
  const problems = [];
  let script = null;
  for (const [key, value] of new URLSearchParams(search)) {
    if (!optionName.test(key)) {
      problems.push(`"${key}" is not an option name`);
      continue;
    }
    if (key === 'script') {
      if (!scriptName.test(value)) {
        problems.push(`script "${value}" is not a plain file name`);
        continue;
      }
      if (script !== null) {
        problems.push('only one script can be given');
        continue;
      }
      script = value;
      args.push('--script', `${scriptFolder}/${value}`);
      continue;
    }
    args.push(`--${key}`);
    if (value !== '') args.push(value);
  }
  return { args, script, problems };
}

// The frame count a solve script asks for on its `# frames N` line, or null.
export function scriptFrames(text) {
  const match = /^# frames (\d+)\s*$/m.exec(text);
  return match ? Number(match[1]) : null;
}

// The share done of the loader's status text, "Downloading data... (1234/56789)", or null.
export function downloadShare(status) {
  const match = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(status);
  if (!match) return null;
  const total = Number(match[2]);
  return total > 0 ? Math.min(1, Number(match[1]) / total) : null;
}
