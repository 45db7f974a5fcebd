// A program in a page: the start prompt, the canvas, the keys (from the
// keyboard, or from a phone's on-screen keyboard and the page's own buttons),
// the sound and, for appgen, the application file. The program's side is
// pc/web/web.cpp, which calls Module.page of its own instance; this script
// loads the program (appgen.js or loader.js, and its .wasm) and says what
// went wrong where a part of the site does not arrive.
//
// It mounts a program in the kit's own pages (appgen.html, loader.html: the
// body names the program), in any page's <mvt-program program="loader">
// element, or in any element by mvtMount(element, 'appgen'); each one its own
// instance of the program, side by side.
'use strict';
(function () {
  // The site's files are beside this script.
  const site = new URL('.', document.currentScript ? document.currentScript.src : location.href).href;
  // The programs' factories (each program's script defines one).
  const FACTORIES = { appgen: 'mvtAppgen', loader: 'mvtLoader' };
  // The parts of a program's place, made in a host page's element (the kit's
  // own pages have them in their markup).
  const PARTS = '<div class="mvt-machine"><div class="mvt-box">' +
      '<canvas class="mvt-screen" tabindex="0" role="application" aria-label="the program\'s screen"></canvas>' +
      '<div class="mvt-prompt">Loading...</div></div><div class="mvt-touchkeys" hidden></div></div>' +
      '<pre class="mvt-messages" hidden></pre><div class="mvt-bar">' +
      '<a href="#" class="mvt-fullscreen" hidden>Full screen (Alt-Enter)</a>' +
      '<span class="mvt-status" hidden></span><span class="mvt-files" hidden></span></div>';

  // Each program's script is loaded once, for every place that shows it: the
  // factory it defines, or what went wrong with it.
  const scripts = new Map();
  function programCode(program) {
    if (!scripts.has(program)) {
      scripts.set(program, new Promise((resolve, reject) => {
        const name = program + '.js', code = document.createElement('script');
        code.src = site + name;
        // A script cut short fails as it runs, naming itself.
        const broken = (event) => {
          if (event.filename === code.src) reject(name + ' is cut short or damaged: ' + event.message);
        };
        window.addEventListener('error', broken);
        code.onload = () => {
          window.removeEventListener('error', broken);
          const factory = window[FACTORIES[program]];
          if (typeof factory === 'function') resolve(factory);
          else reject(name + ' is cut short or damaged');
        };
        code.onerror = () => {
          window.removeEventListener('error', broken);
          fetch(code.src, { cache: 'no-store' }).then(
              (response) => reject(name + ' could not be loaded' +
                                   (response.ok ? '' : ': the server answered ' + response.status + ' ' + response.statusText)),
              (e) => reject(name + ' could not be loaded: ' + e.message));
        };
        document.head.appendChild(code);
      }));
    }
    return scripts.get(program);
  }

  // Shows `program` in `root`, with the machine's settings of the query
  // string `settings` (PC_OPL=nuked); gives a handle on it.
  function mount(root, program, settings) {
    if (!root.querySelector('.mvt-screen')) root.innerHTML = PARTS;
    // The parts' look, for a page that does not link it itself.
    if (![...document.styleSheets].some((sheet) => sheet.href === site + 'page.css')) {
      const look = document.createElement('link');
      look.rel = 'stylesheet';
      look.href = site + 'page.css';
      document.head.appendChild(look);
    }
    root.classList.add('mvt-root');
    const part = (name) => root.querySelector('.mvt-' + name);
    const screen = part('screen'), box = part('box'), prompt = part('prompt'), status = part('status');
    const messages = part('messages'), files = part('files'), touchKeys = part('touchkeys'), full = part('fullscreen');
    // Opaque: the compositor need not blend it over what lies below.
    const context = screen.getContext('2d', { alpha: false });
    // Where the picture goes in the box, in device pixels.
    let view = { x: 0, y: 0, width: 1, height: 1 };
    // The canvas's picture as a view on the program's memory, and whether the
    // canvas needs all of it (it was cleared by a new size).
    let image = null, whole = true;
    let latest = null, asked = false, running = false, ended = false, audio = null, processor = null;
    // The program can start once its code is compiled; a gesture before that
    // starts it then.
    let ready = false, pending = false;
    // When (performance.now()) the program could start, was started and first drew.
    const times = { ready: null, start: null, firstFrame: null };
    const written = new Map();  // application files the program wrote, by name
    const snapshots = new Map();  // a headless run's snapshot files, by name

    function say(text) {
      messages.textContent += text + '\n';
      messages.hidden = false;
    }

    // What the prompt says while the page waits for the visitor.
    const startText = 'Click, tap or press Enter to start ' + program;
    // A failure that keeps the program from starting: said where the prompt
    // was, and below the screen.
    let broken = false;
    function fail(text) {
      if (broken) return;
      broken = true;
      pending = false;
      prompt.textContent = text;
      prompt.classList.add('failed');
      prompt.hidden = false;
      say(text);
    }

    // The picture keeps the monitor's 4:3 shape in the middle of the box, as
    // large as the box allows, black around it, on device pixels so that it is
    // crisp on dense screens. The program scales it sharply to that size (each
    // pixel repeated by the most whole times that fit, then the one smooth
    // step), as the window does. The canvas spans the box's whole width at the
    // picture's height, one canvas pixel to a device pixel, the picture in its
    // middle: the browser then copies it onto the page as it is, where a
    // canvas drawn scaled or from any other left edge goes through its
    // compositor's slower general path.
    function layout() {
      const room = box.getBoundingClientRect();
      const ratio = window.devicePixelRatio || 1;
      const width = Math.max(1, Math.round(room.width * ratio)), height = Math.max(1, Math.round(room.height * ratio));
      const w = Math.max(1, Math.round(Math.min(width, height * 4 / 3))), h = Math.max(1, Math.round(w * 3 / 4));
      view = { x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), width: w, height: h };
      if (screen.width !== width || screen.height !== h) {
        screen.width = width;
        screen.height = h;
        whole = true;
      }
      screen.style.top = view.y / ratio + 'px';
      screen.style.width = width / ratio + 'px';
      screen.style.height = h / ratio + 'px';
      if (latest !== null) redraw();
    }

    // A display frame is asked for only when there is a new picture to put
    // up: a page that asks for every one costs the browser its drawing even
    // when nothing changes.
    function redraw() {
      if (asked) return;
      asked = true;
      requestAnimationFrame(draw);
    }

    // The program's latest picture, scaled to its place, straight from the
    // program's memory (putImageData copies it): only the rows that changed
    // since the display frame before, or all of it after the canvas was
    // cleared by a new size.
    function draw() {
      asked = false;
      const { width, height } = view, at = mod._mvt_web_scaled(width, height);
      if (at === 0) return;
      // A view on the program's memory, made again where that memory grew.
      if (image === null || image.data.buffer !== mod.HEAPU8.buffer || image.data.byteOffset !== at ||
          image.width !== width || image.height !== height) {
        image = new ImageData(new Uint8ClampedArray(mod.HEAPU8.buffer, at, width * height * 4), width, height);
        whole = true;
      }
      if (whole) {
        context.putImageData(image, view.x, 0);
        whole = false;
      } else {
        const heap = mod.HEAP32, rows = mod._mvt_web_scaled_rows() >> 2;
        for (let i = 0; i < heap[rows]; ++i) {
          const first = heap[rows + 1 + 2 * i], end = heap[rows + 2 + 2 * i];
          context.putImageData(image, view.x, 0, 0, first, width, end - first);
        }
      }
      if (times.firstFrame === null) times.firstFrame = performance.now();
    }

    // Keys that a browser would take for itself while the program runs.
    function modifiersOf(event) {
      return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
          (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0);
    }
    function press(key, code, modifiers) {
      mod.page.keys.push({ key, code, modifiers });
    }
    // The keys reach this only while the screen (or, on a touch screen,
    // appgen's text input) has the focus: before the program runs, Enter or
    // Space starts it; while it runs, every key goes to it as a PC key, but
    // for the ones it has no use for.
    function onKey(event) {
      if (event.metaKey) return;
      if (event.key === 'Enter' && event.altKey) {
        event.preventDefault();
        fullScreen();
        return;
      }
      if (!running) {
        if (event.key === 'Enter' || event.key === ' ') start(event);
        return;
      }
      // A key that an input method is composing types through the text input.
      if (event.isComposing || event.key === 'Process' || event.key === 'Unidentified') return;
      // Modifiers alone type nothing, and the page leaves them to the browser.
      if (['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock'].includes(event.key)) return;
      const modifiers = modifiersOf(event);
      // Ctrl or Alt with a key that is neither a letter nor one the PC names
      // (Ctrl-+, Ctrl-0, Alt-1: the browser's zoom and tabs) types nothing on
      // the PC: the browser keeps it.
      if ((modifiers & 6) && !(modifiers & 8) && event.key.length === 1 && !/^Key[A-Z]$/.test(event.code)) return;
      event.preventDefault();
      press(event.key, event.code, modifiers);
    }

    // Full screen is offered only where the page may have it (an embedding
    // page may not allow it); a refusal is told.
    full.hidden = !document.fullscreenEnabled;
    function fullScreen() {
      if (!document.fullscreenEnabled) {
        say('Full screen is not allowed here: the page around this one does not allow it.');
        return;
      }
      if (document.fullscreenElement) {
        document.exitFullscreen();
        return;
      }
      part('machine').requestFullscreen().then(() => {
        // Full screen takes the keys a browser keeps (Ctrl-W), where it can.
        if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(() => {});
      }).catch((e) => say('Full screen was refused: ' + e.message));
    }

    // Touch. A touch starts the program as a click does; then in the loader a
    // tap is a key, and appgen types through a text input that raises the
    // on-screen keyboard, with buttons for the keys such keyboards lack.
    let touching = false, lastPointer = 'mouse';
    const typing = program === 'appgen' ? document.createElement('input') : null;
    const TOUCH_KEYS = [['Esc', 'Escape', 'Escape'], ['Tab', 'Tab', 'Tab'], ['\u2190', 'Left', 'ArrowLeft'],
                        ['\u2191', 'Up', 'ArrowUp'], ['\u2193', 'Down', 'ArrowDown'], ['\u2192', 'Right', 'ArrowRight'],
                        ['\u232B', 'Backspace', 'Backspace'], ['\u21B5', 'Enter', 'Enter']];
    function touchMode() {
      if (touching || typing === null) return;
      touching = true;
      for (const [label, name, key] of TOUCH_KEYS) {
        const button = document.createElement('button');
        button.type = 'button';
        button.tabIndex = -1;
        button.textContent = label;
        button.setAttribute('aria-label', name);
        button.addEventListener('click', () => {
          if (running) press(key, key, 0);
          typing.focus();
        });
        touchKeys.appendChild(button);
      }
      touchKeys.hidden = false;
    }
    // Pressing a button leaves the focus (and the on-screen keyboard) where it is.
    touchKeys.addEventListener('pointerdown', (event) => event.preventDefault());
    if (typing !== null) {
      typing.className = 'mvt-typing';
      typing.type = 'text';
      typing.tabIndex = -1;
      typing.setAttribute('aria-label', 'type into ' + program);
      for (const [name, value] of [['autocomplete', 'off'], ['autocorrect', 'off'], ['autocapitalize', 'off'],
                                   ['spellcheck', 'false'], ['enterkeyhint', 'enter']]) {
        typing.setAttribute(name, value);
      }
      box.appendChild(typing);
      // The input holds one character of its own, so that a keyboard's
      // Backspace has something to delete; what the keyboard puts in or takes
      // out besides goes to the program as typed keys and Backspaces (a word
      // an input method revises is taken back and typed again).
      const OWN = '_';
      let held = OWN;
      const reset = () => {
        typing.value = held = OWN;
        typing.setSelectionRange(OWN.length, OWN.length);
      };
      reset();
      typing.addEventListener('input', (event) => {
        const was = Array.from(held), now = Array.from(typing.value);
        let same = 0;
        while (same < was.length && same < now.length && was[same] === now[same]) ++same;
        if (running) {
          for (let i = same; i < was.length; ++i) press('Backspace', 'Backspace', 0);
          for (const c of now.slice(same)) {
            if (c === '\n') press('Enter', 'Enter', 0);
            else press(c, '', 0);
          }
        }
        held = typing.value;
        if (!event.isComposing) reset();
      });
      typing.addEventListener('compositionend', reset);
    }

    // What the sound has been given: the time its first block starts playing
    // (on the audio context's clock), the loudest sample of the latest block,
    // and which way it plays.
    const sound = { first: null, peak: 0, path: null };

    // The program's sound, in stereo frames: `frames` of them to start playing
    // at `start` of the context's clock, as two channels of -1..1 and the
    // loudest sample. The program's sound clock keeps when each block starts
    // to tell which frame is being heard.
    function render(frames, start) {
      const at = mod._mvt_web_fill_audio(frames, start) >> 1;
      const samples = mod.HEAP16, left = new Float32Array(frames), right = new Float32Array(frames);
      let peak = 0;
      for (let i = 0; i < frames; ++i) {
        const l = samples[at + 2 * i], r = samples[at + 2 * i + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        peak = Math.max(peak, Math.abs(l), Math.abs(r));
      }
      if (sound.first === null) sound.first = start;
      sound.peak = peak;
      return { left, right };
    }

    // The sound plays on the audio thread (an audio worklet, sound.js) where
    // the browser offers one, which it does on https and on localhost; the
    // page answers its requests for blocks (without memory shared between
    // threads, which a plain static folder cannot ask for, the blocks pass
    // through the page). Elsewhere a script processor on the page's thread
    // pulls them. Each request and its answer cost both threads a turn: a
    // block of 2048 frames (41 ms at the music's rate) takes about 2 points
    // of a core fewer than one of 1024; the blocks are still asked for 4096
    // frames ahead of the output.
    const WORKLET_BLOCK = 2048, WORKLET_AHEAD = 4096;
    function openWorklet(context, opening) {
      return context.audioWorklet.addModule(site + 'sound.js').then(() => {
        if (processor !== opening) return;  // closed, or opened again, meanwhile
        const node = new AudioWorkletNode(context, 'program-sound', {
          numberOfInputs: 0, outputChannelCount: [2],
          processorOptions: { block: WORKLET_BLOCK, ahead: WORKLET_AHEAD },
        });
        node.port.onmessage = (event) => {
          const { index, frames, start } = event.data, block = render(frames, start);
          node.port.postMessage({ index, left: block.left, right: block.right }, [block.left.buffer, block.right.buffer]);
        };
        node.connect(context.destination);
        processor = node;
      });
    }
    function openScriptProcessor(context) {
      const node = context.createScriptProcessor(4096, 0, 2);
      node.onaudioprocess = (event) => {
        const out = event.outputBuffer, block = render(out.length, event.playbackTime);
        out.copyToChannel(block.left, 0);
        out.copyToChannel(block.right, 1);
      };
      node.connect(context.destination);
      processor = node;
    }

    // The rate the sound plays at (0: none).
    function openAudio(rate) {
      if (audio === null) return 0;
      if (audio.sampleRate !== rate) {
        // A context at the player's own rate; the browser resamples.
        try {
          const atRate = new AudioContext({ sampleRate: rate });
          audio.close();
          audio = atRate;
          audio.resume();
        } catch (e) { /* keeps the device's rate: the sound plays at it */ }
      }
      sound.first = null;
      const context = audio;
      if (window.isSecureContext && context.audioWorklet) {
        const opening = processor = { opening: true };
        sound.path = 'worklet';
        openWorklet(context, opening).catch((e) => {
          say('The sound falls back to the page\'s thread: ' + e.message);
          if (processor === opening) openScriptProcessor(context);
        });
      } else {
        sound.path = 'script processor';
        openScriptProcessor(context);
      }
      return context.sampleRate;
    }
    // The time of the audio context's clock that its output plays now: from
    // the output's latest time stamp where the browser gives one, else the
    // context's time less its latency.
    function heardTime() {
      if (audio === null) return 0;
      if (audio.getOutputTimestamp) {
        const stamp = audio.getOutputTimestamp();
        if (stamp.performanceTime > 0) {
          return stamp.contextTime + Math.max(0, performance.now() - stamp.performanceTime) / 1000;
        }
      }
      return audio.currentTime - (audio.outputLatency || audio.baseLatency || 0);
    }
    function closeAudio() {
      if (processor instanceof AudioNode) processor.disconnect();
      processor = null;
    }

    // appgen places its file under its name in one step: the page keeps a
    // copy of each one placed.
    function keepFile(path) {
      if (!/-MVT\.APP$/i.test(path)) return;
      const name = path.split('/').pop();
      written.set(name, mod.FS.readFile(path));
    }
    function offerFiles() {
      files.innerHTML = '';
      for (const [name, bytes] of written) {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        link.download = name;
        link.textContent = 'Download ' + name;
        link.className = 'button';
        files.appendChild(link);
        link.click();
      }
      files.hidden = written.size === 0;
    }

    // A headless run (PC_BACKEND=headless in the query) writes its snapshots
    // where environment.js points it; a test reads them from the page.
    function keepSnapshots() {
      const FS = mod.FS, dir = mod.ENV.PC_SNAPSHOT_DIR;
      if (!dir || !FS.analyzePath(dir).exists) return;
      for (const name of FS.readdir(dir)) {
        if (name !== '.' && name !== '..') snapshots.set(name, FS.readFile(dir + '/' + name));
      }
    }
    function snapshotFiles() {
      const out = {};
      for (const [name, bytes] of snapshots) {
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        out[name] = btoa(text);
      }
      return out;
    };

    function finish() {
      if (ended) return;
      keepSnapshots();
      running = false;
      ended = true;
      status.innerHTML = '';
      status.append('The program has ended. ');
      const again = document.createElement('a');
      again.href = location.href;
      again.textContent = 'Run it again';
      again.className = 'button';
      status.appendChild(again);
      status.hidden = false;
      root.classList.remove('running');
      // The keys are the page's again.
      if (box.contains(document.activeElement)) again.focus();
      offerFiles();
    }

    function start(event) {
      if (running || ended || broken) return;
      // This gesture starts the program (and the sound); it is not a key of it.
      event.preventDefault();
      event.stopImmediatePropagation();
      prompt.hidden = true;
      try {
        audio = new AudioContext();
        audio.resume();
      } catch (e) {
        audio = null;
      }
      running = true;
      root.classList.add('running');
      (touching ? typing : screen).focus();
      times.start = performance.now();
      if (ready) {
        run();
      } else {
        pending = true;
        prompt.textContent = 'Loading ' + program + '...';
        prompt.hidden = false;
      }
    }
    function run() {
      pending = false;
      prompt.hidden = true;
      if (program === 'appgen') {
        const FS = mod.FS, rename = FS.rename;
        FS.rename = function (from, to) {
          rename(from, to);
          keepFile(to);
        };
      }
      mod.callMain([]);
    }

    const mod = {
      settings,
      locateFile: (path) => site + path,
      page: {
        keys: [],
        // A new picture: the next display frame takes it from the program,
        // scaled to its place.
        present(width, height) {
          latest = { width, height, at: performance.now() };
          redraw();
        },
        // The program's picture is still the one the page has.
        unchanged() {
          if (latest !== null) latest.at = performance.now();
        },
        // For the measurements: when the latest picture came, and how large it is.
        shown: () => (latest === null ? null : { at: latest.at, width: latest.width, height: latest.height }),
        // Where the picture is in the box (device pixels).
        view: () => view,
        times,
        openAudio, closeAudio, heardTime, sound,
        context: () => audio,
        finish() {},
        written,
      },
      // The program's code is fetched and compiled here, so that what goes
      // wrong with it is told by name.
      instantiateWasm(imports, receive) {
        const name = program + '.wasm';
        compile(name, imports).then((result) => receive(result.instance, result.module),
                                    (why) => fail(name + ' ' + why));
        return {};
      },
      onRuntimeInitialized: () => {
        ready = true;
        times.ready = performance.now();
        if (!broken) prompt.textContent = startText;
        if (pending) run();
      },
      print: (text) => console.log(text),
      printErr: say,
      onExit: () => finish(),
      onAbort: (what) => {
        if (!ready) return;  // the failure to load is told by name already
        say('The program stopped: ' + what);
        finish();
      },
    };

    // The program's compiled code: what the server answered where it did not
    // send it, and whether what came compiles.
    async function compile(name, imports) {
      let response;
      try {
        response = await fetch(site + name, { credentials: 'same-origin' });
      } catch (e) {
        const elsewhere = new URL(site).origin !== location.origin;
        throw 'could not be loaded: ' + e.message + (elsewhere ? ' (a page of another site may fetch it only where ' +
                                                      'its server allows that: Access-Control-Allow-Origin)' : '');
      }
      if (!response.ok) throw 'could not be loaded: the server answered ' + response.status + ' ' + response.statusText;
      try {
        const type = response.headers.get('Content-Type') || '';
        if (WebAssembly.instantiateStreaming && type.startsWith('application/wasm')) {
          return await WebAssembly.instantiateStreaming(response, imports);
        }
        return await WebAssembly.instantiate(await response.arrayBuffer(), imports);
      } catch (e) {
        if (e instanceof WebAssembly.CompileError) throw 'is cut short or damaged: ' + e.message;
        if (e instanceof WebAssembly.LinkError) throw 'does not belong with this ' + program + '.js: ' + e.message;
        throw 'could not be loaded: ' + e.message;
      }
    }
    // The room for the canvas changes with the window, full screen and the
    // message, download and button rows.
    new ResizeObserver(layout).observe(box);
    full.addEventListener('click', (event) => {
      event.preventDefault();
      fullScreen();
    });
    box.addEventListener('keydown', onKey);
    box.addEventListener('pointerdown', (event) => {
      lastPointer = event.pointerType;
      // On a touch screen the focus stays in appgen's text input (and its
      // keyboard up) when the screen is tapped.
      if (touching || (typing !== null && lastPointer === 'touch')) event.preventDefault();
    });
    box.addEventListener('click', (event) => {
      const touch = lastPointer === 'touch' || lastPointer === 'pen';
      lastPointer = 'mouse';
      if (touch) touchMode();
      if (!running) {
        start(event);
      } else if (touching) {
        typing.focus();
      } else if (touch && program === 'loader') {
        press(' ', 'Space', 0);
      } else {
        screen.focus();
      }
    });
    // Leaving while an application is in progress asks first.
    window.addEventListener('beforeunload', (event) => {
      if (running && program === 'appgen') {
        event.preventDefault();
        event.returnValue = '';
      }
    });
    layout();

    const handle = { element: root, program, module: mod, snapshots: snapshotFiles, times };
    // A page opened from a file cannot fetch its program: the browser allows
    // that only over http.
    if (location.protocol === 'file:') {
      fail('This page was opened from a file, and browsers load its program only over http. In the site\'s ' +
           'folder, run:  python3 -m http.server 8037  and open http://127.0.0.1:8037/' + program + '.html');
      return handle;
    }
    if (!(program in FACTORIES)) {
      fail('There is no program "' + program + '" here: appgen or loader.');
      return handle;
    }
    prompt.textContent = startText;
    programCode(program).then((factory) => factory(mod), fail);
    // A server that never answers: said after a while, and the page goes on waiting.
    setTimeout(() => {
      if (!ready && !broken) {
        prompt.textContent = program + '.wasm has not arrived after 20 s: the server is slow or does not answer. ' +
                             'The page goes on waiting.';
      }
    }, 20000);
    return handle;
  }

  // <mvt-program program="loader" settings="PC_OPL=nuked"></mvt-program>
  customElements.define('mvt-program', class extends HTMLElement {
    connectedCallback() {
      if (!this.mvt) this.mvt = mount(this, this.getAttribute('program'), this.getAttribute('settings') || '');
    }
  });
  window.mvtMount = (element, program, settings) => mount(element, program, settings || '');

  // The kit's own pages: the program named by the body, with the settings of
  // the page's query string, and a handle for the tests and measurements.
  const own = document.body && document.body.dataset.program;
  if (own) {
    const handle = mount(document.body, own, location.search);
    window.Module = handle.module;
    window.mvtSnapshots = handle.snapshots;
  }
})();
