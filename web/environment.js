// The machine's settings, which getenv reads from emscripten's ENV (it starts
// empty): under node the environment's, as natively; in a page those of its
// query string under the same names, of those that make sense there (PC_OPL,
// PC_KEYS, PC_BACKEND, PC_SNAPSHOT_FRAMES). A headless run in a page writes
// its snapshots into the page's own file system, where the page reads them.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof process === 'object' && process.env) {
    Object.assign(ENV, process.env);
  } else if (typeof location === 'object') {
    new URLSearchParams(location.search).forEach(function (value, name) {
      if (["PC_OPL", "PC_KEYS", "PC_BACKEND", "PC_SNAPSHOT_FRAMES"].includes(name)) ENV[name] = value;
    });
    if (ENV["PC_BACKEND"] === "headless") ENV["PC_SNAPSHOT_DIR"] = "/snapshots";
  }
});
