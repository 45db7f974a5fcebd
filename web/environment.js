// Under node, the machine's settings are the environment's, as natively:
// getenv reads emscripten's ENV, which starts empty.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof process === 'object' && process.env) Object.assign(ENV, process.env);
});
