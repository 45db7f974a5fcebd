# The page around the programs in headless Chromium, as visitors meet it:
# - opened from a file, or with a file of the site missing, cut short or
#   refused by the server, it says so by name instead of loading for ever;
# - the keyboard: Tab from the page's start reaches its links without
#   starting the program, Enter on the screen starts it;
# - full screen is offered only where an embedding page allows it, and a
#   refusal is told;
# - a phone (touch emulation, upright and on its side): the buttons fit, a
#   tap starts and moves the loader on, and a whole application typed into
#   appgen through its text input and buttons is the native run's, byte for
#   byte;
# - initials beyond ASCII in a key script of the query string name the file
#   as natively, and the browser saves it under that very name;
# - a page of its own embeds the loader by an element and appgen by a call,
#   side by side: both run, each takes the keys while its screen has the
#   focus, and neither leaves an id or a global module object behind.
#   browser_page.py NATIVE_APPGEN SITE FIXTURES
# Ends with 77 (a skip) where Chromium or its driver is not installed.
import contextlib
import functools
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_needed import require_browser
require_browser()
from page_driver import chromium, script_lines
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

native, site, fixtures = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
problems = []


def check(ok, what):
    if not ok:
        problems.append(what)
    return ok


def wait(driver, script, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.1)
    return driver.execute_script(script)


def lines_of(name):
    return script_lines(fixtures, name)


def native_run(keys, folder):
    os.makedirs(folder)
    subprocess.run([native], cwd=folder, env=dict(os.environ, PC_BACKEND='headless', PC_KEYS=keys),
                   stdout=subprocess.DEVNULL, check=False)
    return {name: open(os.path.join(folder, name), 'rb').read() for name in os.listdir(folder)}


def downloaded(folder, expected, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline and sorted(os.listdir(folder)) != sorted(expected):
        time.sleep(0.2)
    return {name: open(os.path.join(folder, name), 'rb').read() for name in os.listdir(folder)
            if not name.endswith('.crdownload')}


@contextlib.contextmanager
def serve_faults(root):
    """The site's variants under root, and /error/ whose loader.wasm the
    server fails to send."""
    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            if self.path.startswith('/error/loader.wasm'):
                self.send_error(500)
            else:
                super().do_GET()

    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Handler, directory=root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        yield 'http://127.0.0.1:%d/' % server.server_address[1]
    finally:
        server.shutdown()


def variant(root, name, change=None):
    """A copy of the site (links to its files) with one file changed."""
    folder = os.path.join(root, name)
    os.makedirs(folder)
    for f in os.listdir(site):
        os.symlink(os.path.join(site, f), os.path.join(folder, f))
    if change:
        change(folder)


def missing(file):
    return lambda folder: os.remove(os.path.join(folder, file))


def cut_short(file):
    def change(folder):
        data = open(os.path.join(site, file), 'rb').read()
        os.remove(os.path.join(folder, file))
        open(os.path.join(folder, file), 'wb').write(data[:len(data) // 3])
    return change


PROMPT = 'return document.getElementById("prompt").textContent'


def failures(driver, work):
    # From a file: told at once, with the command that serves the folder.
    driver.get('file://' + os.path.join(site, 'loader.html'))
    said = wait(driver, 'const p = document.getElementById("prompt"); return p.classList.contains("failed") && p.textContent', 3)
    check(said and 'python3 -m http.server' in said, 'opened from a file the page says %r' % said)

    root = os.path.join(work, 'sites')
    os.makedirs(root)
    cases = [('missing', missing('loader.wasm'), 'loader.wasm could not be loaded: the server answered 404'),
             ('short', cut_short('loader.wasm'), 'loader.wasm is cut short or damaged'),
             ('nojs', missing('loader.js'), 'loader.js could not be loaded: the server answered 404'),
             ('shortjs', cut_short('loader.js'), 'loader.js is cut short or damaged'),
             ('error', None, 'loader.wasm could not be loaded: the server answered 500')]
    for name, change, _ in cases:
        variant(root, name, change)
    with serve_faults(root) as url:
        for name, _, expected in cases:
            driver.get(url + name + '/loader.html')
            said = wait(driver, 'const p = document.getElementById("prompt"); return p.classList.contains("failed") && p.textContent', 5)
            check(said and expected in said, '%s: the page says %r, not %r' % (name, said, expected))
            # A click then starts nothing.
            driver.find_element(By.ID, 'prompt').click()
            check(driver.execute_script('return Module.page === undefined || Module.page.times.start === null'),
                  '%s: a click started the program' % name)


def keyboard(driver, url):
    driver.get(url + 'loader.html')
    wait(driver, 'return Module.page.times.ready !== null', 10)
    # A key with nothing focused starts nothing; Tab goes screen, links.
    ActionChains(driver).send_keys('x').perform()
    order = []
    for _ in range(3):
        ActionChains(driver).send_keys(Keys.TAB).perform()
        order.append(driver.execute_script('const e = document.activeElement; return e.id || e.textContent'))
    check(order == ['screen', 'The kit', 'fullscreen'], 'Tab went through %s' % order)
    check(driver.execute_script('return Module.page.times.start === null'), 'a key or Tab started the program')
    # Back on the screen, Enter starts it; the picture comes.
    ActionChains(driver).key_down(Keys.SHIFT).send_keys(Keys.TAB, Keys.TAB).key_up(Keys.SHIFT).perform()
    check(driver.execute_script('return document.activeElement.id') == 'screen', 'Shift-Tab did not reach the screen')
    ActionChains(driver).send_keys(Keys.ENTER).perform()
    check(wait(driver, 'return Module.page.times.firstFrame !== null', 5), 'Enter on the screen did not start the program')


def full_screen(driver, url):
    # The embedding page of another origin (localhost against 127.0.0.1).
    host = '<iframe src="%s" %s style="width:600px;height:400px"></iframe>'
    for allow, shown in (('', False), ('allow="fullscreen"', True)):
        driver.get(url.replace('127.0.0.1', 'localhost') + 'index.html')
        driver.execute_script('document.body.innerHTML = arguments[0]', host % (url + 'loader.html', allow))
        time.sleep(1)
        driver.switch_to.frame(0)
        hidden = driver.execute_script('return document.getElementById("fullscreen").hidden')
        check(hidden != shown, 'in an iframe %s the full-screen link is %s' % (allow or 'without allow', 'hidden' if hidden else 'shown'))
        driver.switch_to.default_content()
    # Without a gesture the browser refuses: the page says so.
    driver.get(url + 'loader.html')
    driver.execute_script('document.getElementById("fullscreen").click()')
    said = wait(driver, 'return document.getElementById("messages").textContent', 3)
    check('Full screen was refused' in said, 'a refused full screen said %r' % said)


def phone(driver, width, height):
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                           {'width': width, 'height': height, 'deviceScaleFactor': 2, 'mobile': True})
    driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})


def tap(driver, css):
    x, y = driver.execute_script('const r = document.querySelector(arguments[0]).getBoundingClientRect();'
                                 'return [r.x + r.width / 2, r.y + r.height / 2]', css)
    point = [{'x': x, 'y': y}]
    driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchStart', 'touchPoints': point})
    driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': 'touchEnd', 'touchPoints': []})


# The buttons by the names of the key scripts; a blank is typed.
BUTTONS = {'Enter': 'Enter', 'Esc': 'Escape', 'Tab': 'Tab', 'Backspace': 'Backspace', 'Up': 'Up', 'Down': 'Down',
           'Left': 'Left', 'Right': 'Right'}
FITS = '''const keys = document.getElementById("touchkeys").getBoundingClientRect();
          const bar = document.getElementById("bar").getBoundingClientRect();
          const v = Module.page.view(), r = devicePixelRatio;
          const buttons = [...document.querySelectorAll("#touchkeys button")].map((b) => b.getBoundingClientRect());
          return buttons.length > 0 && buttons.every((b) => b.left >= 0 && b.right <= innerWidth && b.height >= 40) &&
                 keys.bottom <= bar.top + 1 && bar.bottom <= innerHeight + 1 && v.y / r + v.height / r <= keys.top + 1;'''


def touch(driver, url, downloads, work):
    # The loader: a tap starts it, a tap ends each scene.
    phone(driver, 390, 844)
    driver.get(url + 'loader.html')
    wait(driver, 'return Module.page.times.ready !== null', 10)
    tap(driver, '#screen')
    check(wait(driver, 'return Module.page.times.firstFrame !== null', 5), 'a tap did not start the loader')
    time.sleep(2)
    tap(driver, '#screen')
    time.sleep(1.5)
    tap(driver, '#screen')
    check(wait(driver, 'return document.getElementById("status").textContent.includes("ended")', 10),
          'two taps did not end the loader')

    # appgen upright, typed through its text input and buttons.
    lines = list(lines_of('every_role.keys'))
    expected = native_run(''.join(lines), os.path.join(work, 'touch-native'))
    driver.get(url + 'appgen.html')
    wait(driver, 'return Module.page.times.ready !== null', 10)
    tap(driver, '#screen')
    check(driver.execute_script('return document.activeElement.className') == 'mvt-typing', 'a tap did not focus the text input')
    check(driver.execute_script(FITS), 'the buttons do not fit a phone held upright')
    driver.save_screenshot(os.path.join(work, 'upright.png'))
    time.sleep(0.5)
    for line in lines:
        for name, text in re.findall(r'<([^>]+)>|([^<]+)', line):
            if name == 'Space':
                text = ' '
            elif name:
                if not check(name in BUTTONS, 'no button for <%s>' % name):
                    return
                tap(driver, '#touchkeys button[aria-label="%s"]' % BUTTONS[name])
                continue
            driver.execute_cdp_cmd('Input.insertText', {'text': text})
        time.sleep(0.3)
    got = downloaded(downloads, expected)
    check(got == expected, 'typed on a phone, appgen handed over %s, not the native %s'
          % (sorted(got), sorted(expected)))
    for name in got:
        os.remove(os.path.join(downloads, name))

    # On its side the buttons and the picture fit as well.
    phone(driver, 844, 390)
    driver.get(url + 'appgen.html')
    wait(driver, 'return Module.page.times.ready !== null', 10)
    tap(driver, '#screen')
    time.sleep(0.5)
    check(driver.execute_script(FITS), 'the buttons do not fit a phone on its side')
    driver.save_screenshot(os.path.join(work, 'side.png'))
    driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': False})
    driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})


def names(driver, url, downloads, work):
    # é and a shade in the initials, from the query string as UTF-8; % beside them, which a browser might rewrite.
    keys = '<Right>\u00e9\u2591%<Enter>' + ''.join(lines_of('applicant.keys')) + '<Up><Enter><Enter><Enter>'
    expected = native_run(keys, os.path.join(work, 'names-native'))
    check(list(expected) == ['\u00e9\u2591%-MVT.APP'], 'the native run wrote %s' % sorted(expected))
    query = urllib.parse.urlencode({'PC_BACKEND': 'headless', 'PC_KEYS': keys})
    driver.get(url + 'appgen.html?' + query)
    driver.find_element(By.ID, 'prompt').click()
    got = downloaded(downloads, expected)
    check(got == expected, 'from the query string the page saved %s, not the native %s' % (sorted(got), sorted(expected)))


HOST = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>host</title></head><body>
<h1>A host page</h1>
<mvt-program program="loader" style="width: 480px; height: 400px"></mvt-program>
<div id="mine" style="width: 480px; height: 400px"></div>
<script src="%spage.js"></script>
<script>window.appgen = mvtMount(document.getElementById('mine'), 'appgen');</script>
</body></html>"""
# A small digest of what a canvas shows.
DIGEST = """const c = arguments[0], d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
            let h = 0; for (let i = 0; i < d.length; i += 97) h = (h * 31 + d[i]) | 0; return h;"""


def embedding(driver, work):
    # The host page beside the site's files, as one copies the folder into a site of one's own.
    root = os.path.join(work, 'embedding')
    os.makedirs(root)
    variant(root, 'site')
    open(os.path.join(root, 'site', 'host.html'), 'w').write(HOST % '')
    with serve_faults(root) as url:
        driver.get(url + 'site/host.html')
        wait(driver, 'return document.querySelector("mvt-program").mvt.times.ready !== null && appgen.times.ready !== null', 10)
        loader, appgen = driver.find_elements(By.CSS_SELECTOR, '.mvt-screen')
        ids = driver.execute_script('return [...document.querySelectorAll("[id]")].map((e) => e.id)')
        check(ids == ['mine'], 'the programs left the ids %s in the host page' % ids)
        check(driver.execute_script('return typeof Module') == 'undefined', 'a global Module in the host page')
        for prompt in driver.find_elements(By.CSS_SELECTOR, '.mvt-prompt'):
            prompt.click()
        time.sleep(3)
        pictures = set()
        for _ in range(5):
            pictures.add(driver.execute_script(DIGEST, loader))
            time.sleep(0.1)
        check(len(pictures) >= 3, 'the embedded loader showed %d pictures in 5 looks' % len(pictures))
        # Keys typed on appgen's screen are appgen's, none the loader's.
        driver.execute_script("""for (const [name, handle] of [['loader', document.querySelector('mvt-program').mvt],
                                                                  ['appgen', appgen]]) {
                                   const keys = handle.module.page.keys;
                                   window[name + 'Keys'] = 0;
                                   keys.push = (...k) => { window[name + 'Keys'] += k.length; return Array.prototype.push.apply(keys, k); };
                                 }""")
        appgen.click()
        ActionChains(driver).send_keys(Keys.RIGHT, 'xy').perform()
        time.sleep(0.5)
        counts = driver.execute_script('return [appgenKeys, loaderKeys]')
        check(counts == [3, 0], 'of three keys typed on appgen\'s screen appgen had %d, the loader %d' % tuple(counts))
        driver.save_screenshot(os.path.join(work, 'host.png'))


work = tempfile.mkdtemp(prefix='mvt-browser-page-')
try:
    downloads = os.path.join(work, 'downloads')
    os.makedirs(downloads)
    from page_driver import serve
    with serve(site) as url, chromium(downloads) as driver:
        failures(driver, work)
        keyboard(driver, url)
        full_screen(driver, url)
        touch(driver, url, downloads, work)
        names(driver, url, downloads, work)
        embedding(driver, work)
    if problems:
        print('\n'.join(problems), file=sys.stderr)
        print('(screenshots in %s)' % work)
        sys.exit(1)
    print('the page tells what fails, leaves Tab to the page, offers full screen where allowed, works by touch'
          ' and saves the file under the program\'s name; two programs embedded in a page run side by side')
    shutil.rmtree(work)
except SystemExit:
    raise
