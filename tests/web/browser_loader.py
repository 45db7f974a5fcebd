# The loader in headless Chromium. With a key script and the headless
# backend in the query string it runs in virtual time: its snapshots (frames
# of both scenes, the final text screen, the DAC) are byte for byte the
# native headless run's. In real time, after the start click the canvas
# keeps changing, the sound the page pulls is not silence, and a key ends
# the first scene (a second one then ends the title scene and the program).
# With a bad setting in the query string the page shows the program's
# message and the program ends before it plays.
#   browser_loader.py NATIVE_LOADER SITE
# Ends with 77 (a skip) where Chromium or its driver is not installed.
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_needed import require_browser
require_browser()
from page_driver import serve, chromium
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

native, site = os.path.abspath(sys.argv[1]), sys.argv[2]
# Snapshots at retraces of the first scene and of the title scene, one as the
# title scene waits for its key, and the final text screen.
SNAPSHOTS = {'PC_BACKEND': 'headless', 'PC_KEYS': '<@8s>x<snap title><@14s>y',
             'PC_SNAPSHOT_FRAMES': '100,300,600,820'}
# A small digest of what the canvas shows.
CANVAS = '''const c = document.getElementById("screen");
            const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
            let h = 0; for (let i = 0; i < d.length; i += 97) h = (h * 31 + d[i]) | 0; return h;'''
# Whether the canvas, redrawn only where the picture changed, shows what a
# whole new scale of the program's latest picture shows: looked at right
# after the page drew (the program does not run in between), every tenth
# display frame, five times; the scale is then made whole at another size
# and back, so that the next looks follow nine frames of redrawn rows.
SAME_AS_WHOLE = """const done = arguments[arguments.length - 1], m = Module, scaled = m._mvt_web_scaled;
  const looks = [];
  let frames = 0;
  m._mvt_web_scaled = function (width, height) {
    const at = scaled(width, height);
    if (++frames % 10 === 0) queueMicrotask(() => {
      const v = m.page.view(), c = document.getElementById('screen');
      const shown = c.getContext('2d').getImageData(v.x, 0, v.width, v.height).data;
      scaled(v.width, v.height + 1);
      const whole = new Uint8Array(m.HEAPU8.buffer, scaled(v.width, v.height), v.width * v.height * 4);
      looks.push(shown.every((b, i) => b === whole[i]));
      if (looks.length === 5) {
        m._mvt_web_scaled = scaled;
        done(looks);
      }
    });
    return at;
  };"""
# The loudest sample of the latest block the page gave its audio graph.
PEAK = 'return Module.page.sound.peak'
# A browser without audio worklets.
NO_WORKLET = 'Object.defineProperty(BaseAudioContext.prototype, "audioWorklet", { get: () => undefined })'
# How far, in ms, the frame the program takes as heard (by which it reads the
# music's status) is ahead of the audio context's own clock at its output:
# the context's time less its latency, from where the first block began.
LAG = '''const a = Module.page.context(), first = Module.page.sound.first;
         const heard = Module._mvt_web_frames_heard();
         const output = a.currentTime - (a.outputLatency || a.baseLatency || 0);
         return first === null ? null : 1000 * (heard / a.sampleRate - (output - first));'''


def ended(driver):
    return 'ended' in driver.execute_script('return document.getElementById("status").textContent')


def wait_for_end(driver, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline and not ended(driver):
        time.sleep(0.1)
    return ended(driver)


def real_time(driver, path):
    driver.find_element(By.ID, 'prompt').click()
    time.sleep(2)
    seen = set()
    for _ in range(10):
        seen.add(driver.execute_script(CANVAS))
        time.sleep(0.1)
    if len(seen) < 5:
        sys.exit('the canvas showed %d pictures in 10 looks a tenth of a second apart' % len(seen))
    looks = driver.execute_async_script(SAME_AS_WHOLE)
    if not all(looks):
        sys.exit('the canvas redrawn where the picture changed differs from the picture scaled whole: %s' % looks)
    peaks, lags = [], []
    for _ in range(10):
        peaks.append(driver.execute_script(PEAK))
        lags.append(driver.execute_script(LAG))
        time.sleep(0.037)
    if max(peaks) == 0:
        sys.exit('the sound is silent')
    # A lag that stays is the fault; one look taken while a loaded machine
    # held up the page's thread (where the script processor runs) is not.
    if None in lags or sorted(abs(lag) for lag in lags)[-2] >= 30:
        sys.exit('the frame taken as heard is off the audio clock by %s ms' % lags)
    print('the frame taken as heard against the audio clock (%s): %s ms' % (path, ', '.join('%+.1f' % l for l in lags)))
    # The title scene takes the key that ended the first scene, then
    # waits for another; that one ends the program.
    ActionChains(driver).send_keys('x').perform()
    time.sleep(1.5)
    if ended(driver):
        sys.exit('one key ended the loader')
    ActionChains(driver).send_keys('y').perform()
    if not wait_for_end(driver, 10):
        sys.exit('two keys did not end the loader')
    played = driver.execute_script('return Module.page.sound.path')
    if played != path:
        sys.exit('the sound played through the %s, not the %s' % (played, path))


work = tempfile.mkdtemp(prefix='mvt-browser-loader-')
try:
    reference = os.path.join(work, 'native')
    os.makedirs(reference)
    subprocess.run([native], cwd=reference, env=dict(os.environ, PC_SNAPSHOT_DIR='.', **SNAPSHOTS),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    # The pictures are the native build's alone; the bytes they are drawn from are compared.
    expected = {name: open(os.path.join(reference, name), 'rb').read()
                for name in os.listdir(reference) if not name.endswith('.png')}
    with serve(site) as url, chromium(work) as driver:
        driver.get(url + 'loader.html?' + urllib.parse.urlencode(SNAPSHOTS))
        driver.find_element(By.ID, 'prompt').click()
        if not wait_for_end(driver, 60):
            sys.exit('the headless run in the page did not end')
        got = {name: base64.b64decode(data) for name, data in driver.execute_script('return mvtSnapshots()').items()}
        if sorted(got) != sorted(expected):
            sys.exit('the page has the snapshots %s, the native run %s' % (sorted(got), sorted(expected)))
        differ = [name for name in sorted(expected) if got[name] != expected[name]]
        if differ:
            sys.exit('the page\'s snapshots differ from the native run\'s: %s' % ', '.join(differ))

        # The sound on the audio thread, as a secure context (127.0.0.1) has
        # it, and as a browser without audio worklets has it.
        for path in ('worklet', 'script processor'):
            driver.get(url + 'loader.html')
            if path != 'worklet':
                driver.execute_script(NO_WORKLET)
            real_time(driver, path)

        # A bad setting is refused in the page too, also one of the headless
        # backend that the page does not run on.
        for query, told in (('PC_OPL=bogus', 'PC_OPL="bogus" is not accepted'),
                            ('PC_KEYS=%3Cbogus', 'PC_KEYS is not accepted')):
            driver.get(url + 'loader.html?' + query)
            driver.find_element(By.ID, 'prompt').click()
            time.sleep(1)
            message = driver.execute_script('return document.getElementById("messages").textContent')
            ended = driver.execute_script('return document.getElementById("status").textContent')
            if told not in message or 'ended' not in ended:
                sys.exit('%s gave the message %r and the status %r' % (query, message, ended))
    print('the loader\'s snapshots in the page equal the native ones; it plays there, a key ends its first'
          ' scene; a bad setting is told there')
finally:
    shutil.rmtree(work)
