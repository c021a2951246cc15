// Under Node.js the program sees the shell's environment (ORBWANDER_ASSETS and the like), as
// the desktop program does.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof process !== 'undefined' && process.env) Object.assign(ENV, process.env);
});
