// One program in the page: the start prompt, the canvas, the keys, the sound
// and, for appgen, the application file. The program's side is
// pc/web/web.cpp, which calls Module.page; the program itself (appgen.js or
// loader.js) is loaded after this script.
'use strict';
(function () {
  const program = document.body.dataset.program;
  const $ = (id) => document.getElementById(id);
  const screen = $('screen'), box = $('box'), prompt = $('prompt'), status = $('status');
  const messages = $('messages'), files = $('files');
  // Opaque: the compositor need not blend it over what lies below.
  const context = screen.getContext('2d', { alpha: false });
  // The picture as the machine draws it, widened by whole numbers each way
  // (sharp pixels) into the image put on a canvas of that size; the last
  // step to the screen's own size is smooth.
  const sharp = document.createElement('canvas'), sharpContext = sharp.getContext('2d');
  let sharpImage = null;
  // Where the picture goes on the screen canvas, in device pixels.
  let view = { x: 0, y: 0, width: 1, height: 1 };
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

  // The canvas covers the whole box, in device pixels so that it is crisp on
  // dense screens, and the picture keeps the monitor's 4:3 shape in its
  // middle, as large as the box allows, black around it. (A canvas of the
  // box's own size at its corner is one a compositor copies as it is; one
  // centred by the page's layout it may draw through its general path,
  // which in software costs it two and a half times as much.)
  function layout() {
    const room = box.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(room.width * ratio)), height = Math.max(1, Math.round(room.height * ratio));
    if (screen.width !== width || screen.height !== height) {
      screen.width = width;  // clears it to black
      screen.height = height;
    }
    screen.style.width = width / ratio + 'px';
    screen.style.height = height / ratio + 'px';
    const w = Math.max(1, Math.round(Math.min(width, height * 4 / 3))), h = Math.max(1, Math.round(w * 3 / 4));
    view = { x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), width: w, height: h };
    if (latest !== null) redraw();
  }

  // The picture widened sx times each way and sy times down, each pixel
  // repeated: what a nearest-neighbour scale of it gives.
  function widen(image, sx, sy) {
    const { width, height } = image;
    if (sharpImage === null || sharpImage.width !== width * sx || sharpImage.height !== height * sy) {
      sharpImage = new ImageData(width * sx, height * sy);
    }
    const from = new Uint32Array(image.data.buffer), to = new Uint32Array(sharpImage.data.buffer);
    const row = width * sx;
    for (let y = 0, at = 0; y < height; ++y) {
      const start = at;
      if (sx === 1) {
        to.set(from.subarray(y * width, y * width + width), at);
        at += row;
      } else {
        for (let x = y * width, end = x + width; x < end; ++x) {
          const p = from[x];
          for (let i = 0; i < sx; ++i) to[at++] = p;
        }
      }
      for (let i = 1; i < sy; ++i, at += row) to.copyWithin(at, start, start + row);
    }
    return sharpImage;
  }

  // A display frame is asked for only when there is a new picture to put
  // up: a page that asks for every one costs the browser its drawing even
  // when nothing changes.
  function redraw() {
    if (asked) return;
    asked = true;
    requestAnimationFrame(draw);
  }

  function draw() {
    asked = false;
    const { image, width, height } = latest;
    // The most whole times each way that stays within the picture's place;
    // at one time each way the picture goes straight to the last step.
    const sx = Math.max(1, Math.floor(view.width / width)), sy = Math.max(1, Math.floor(view.height / height));
    const scaled = sx > 1 || sy > 1 ? widen(image, sx, sy) : image;
    if (sharp.width !== scaled.width || sharp.height !== scaled.height) {
      sharp.width = scaled.width;
      sharp.height = scaled.height;
    }
    sharpContext.putImageData(scaled, 0, 0);
    // What is left is less than twice each way: bilinear is the one smooth
    // step (the costlier filters cost the page about half its CPU).
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(sharp, view.x, view.y, view.width, view.height);
    if (times.firstFrame === null) times.firstFrame = performance.now();
  }

  // Keys that a browser would take for itself while the program runs.
  function modifiersOf(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
        (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0);
  }
  function onKey(event) {
    if (!running || event.metaKey) return;
    if (event.key === 'Enter' && event.altKey) {
      event.preventDefault();
      fullScreen();
      return;
    }
    // Modifiers alone type nothing, and the page leaves them to the browser.
    if (['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock'].includes(event.key)) return;
    event.preventDefault();
    Module.page.keys.push({ key: event.key, code: event.code, modifiers: modifiersOf(event) });
  }

  function fullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    box.requestFullscreen().then(() => {
      // Full screen takes the keys a browser keeps (Ctrl-W), where it can.
      if (navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock().catch(() => {});
    }).catch(() => {});
  }

  // What the sound has been given: the time its first block starts playing
  // (on the audio context's clock) and the loudest sample of the latest block.
  const sound = { first: null, peak: 0 };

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
    processor = audio.createScriptProcessor(4096, 0, 2);
    sound.first = null;
    processor.onaudioprocess = (event) => {
      const out = event.outputBuffer, n = out.length;
      const left = out.getChannelData(0), right = out.getChannelData(1);
      // The block starts playing at playbackTime, which the program's
      // sound clock keeps to tell which frame is being heard.
      const at = Module._mvt_web_fill_audio(n, event.playbackTime) >> 1;
      const samples = HEAP16;
      let peak = 0;
      for (let i = 0; i < n; ++i) {
        const l = samples[at + 2 * i], r = samples[at + 2 * i + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        peak = Math.max(peak, Math.abs(l), Math.abs(r));
      }
      if (sound.first === null) sound.first = event.playbackTime;
      sound.peak = peak;
    };
    processor.connect(audio.destination);
    return audio.sampleRate;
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
    if (processor !== null) processor.disconnect();
    processor = null;
  }

  // appgen places its file under its name in one step: the page keeps a
  // copy of each one placed.
  function keepFile(path) {
    if (!/-MVT\.APP$/i.test(path)) return;
    const name = path.split('/').pop();
    written.set(name, FS.readFile(path));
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
    const dir = ENV.PC_SNAPSHOT_DIR;
    if (!dir || !FS.analyzePath(dir).exists) return;
    for (const name of FS.readdir(dir)) {
      if (name !== '.' && name !== '..') snapshots.set(name, FS.readFile(dir + '/' + name));
    }
  }
  window.mvtSnapshots = function () {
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
    offerFiles();
  }

  function start(event) {
    if (running || ended) return;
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
    screen.focus();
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
      const rename = FS.rename;
      FS.rename = function (from, to) {
        rename(from, to);
        keepFile(to);
      };
    }
    Module.callMain([]);
  }

  window.Module = {
    page: {
      keys: [],
      // The picture goes straight into the image the next display frame puts
      // on the canvas (one copy out of the program's memory).
      present(pixels, width, height) {
        if (latest === null || latest.width !== width || latest.height !== height) {
          latest = { image: new ImageData(width, height), width, height, at: 0 };
        }
        latest.image.data.set(pixels);
        latest.at = performance.now();
        redraw();
      },
      // The program's picture is still the one the page has.
      unchanged() {
        if (latest !== null) latest.at = performance.now();
      },
      // For the measurements: when the latest picture came, and how large it is.
      shown: () => (latest === null ? null : { at: latest.at, width: latest.width, height: latest.height }),
      // Where the picture is on the canvas (device pixels).
      view: () => view,
      times,
      openAudio, closeAudio, heardTime, sound,
      context: () => audio,
      finish() {},
      written,
    },
    onRuntimeInitialized: () => {
      ready = true;
      times.ready = performance.now();
      if (pending) run();
    },
    print: (text) => console.log(text),
    printErr: say,
    onExit: () => finish(),
    onAbort: (what) => {
      say('The program stopped: ' + what);
      finish();
    },
  };
  // The room for the canvas changes with the window, full screen and the
  // message and download rows.
  new ResizeObserver(layout).observe(box);
  $('fullscreen').addEventListener('click', fullScreen);
  document.addEventListener('keydown', (event) => (running ? onKey(event) : start(event)), true);
  prompt.addEventListener('click', start);
  // Leaving while an application is in progress asks first.
  window.addEventListener('beforeunload', (event) => {
    if (running && program === 'appgen') {
      event.preventDefault();
      event.returnValue = '';
    }
  });
  layout();
})();
