// The machine's settings, which getenv reads from emscripten's ENV (it starts
// empty): under node the environment's, as natively; in a page those of the
// query string the page hands over (Module.settings: its own address's for
// the kit's pages), under the same names, of those that make sense there
// (PC_OPL, PC_KEYS, PC_BACKEND, PC_SNAPSHOT_FRAMES). A headless run in a page writes
// its snapshots into the page's own file system, where the page reads them.
//
// The environment reaches the program one byte for each character of these
// strings, so each value goes in as its UTF-8 bytes (a key script's "é" is
// the two bytes a native run reads, not the one of its code point).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  function bytes(value) {
    var out = '';
    new TextEncoder().encode(value).forEach(function (b) { out += String.fromCharCode(b); });
    return out;
  }
  if (typeof process === 'object' && process.env) {
    for (var name in process.env) ENV[name] = bytes(process.env[name]);
  } else if (typeof location === 'object') {
    new URLSearchParams(Module['settings'] || '').forEach(function (value, name) {
      if (["PC_OPL", "PC_KEYS", "PC_BACKEND", "PC_SNAPSHOT_FRAMES"].includes(name)) ENV[name] = bytes(value);
    });
    if (ENV["PC_BACKEND"] === "headless") ENV["PC_SNAPSHOT_DIR"] = "/snapshots";
  }
});
