# appgen in headless Chromium, typed with real key events from one of the
# end-to-end key scripts: the file the page hands over must be byte for byte
# the one the native headless run writes for the same keys.
#   browser_appgen.py NATIVE_APPGEN SITE FIXTURES SCRIPT
# Ends with 77 (a skip) where Chromium or its driver is not installed.
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_needed import require_browser
require_browser()
from page_driver import serve, chromium, script_lines
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

native, site, fixtures, script = sys.argv[1:5]
native = os.path.abspath(native)
KEYS = {'Enter': Keys.ENTER, 'Esc': Keys.ESCAPE, 'Tab': Keys.TAB, 'Backspace': Keys.BACKSPACE, 'Space': ' ',
        'Up': Keys.UP, 'Down': Keys.DOWN, 'Left': Keys.LEFT, 'Right': Keys.RIGHT, 'Home': Keys.HOME,
        'End': Keys.END, 'PgUp': Keys.PAGE_UP, 'PgDn': Keys.PAGE_DOWN, 'Del': Keys.DELETE, 'lt': '<'}


def lines_of(name):
    return script_lines(fixtures, name)


def keys_of(line):
    keys = []
    for name, text in re.findall(r'<([^>]+)>|([^<]+)', line):
        if name:
            keys.append(KEYS[name])
        else:
            keys.extend(text)
    return keys


lines = list(lines_of(script))
work = tempfile.mkdtemp(prefix='mvt-browser-appgen-')
try:
    native_dir = os.path.join(work, 'native')
    downloads = os.path.join(work, 'downloads')
    os.makedirs(native_dir)
    os.makedirs(downloads)
    env = dict(os.environ, PC_BACKEND='headless', PC_KEYS=''.join(lines))
    subprocess.run([native], cwd=native_dir, env=env, stdout=subprocess.DEVNULL, check=False)
    expected = sorted(f for f in os.listdir(native_dir) if f.endswith('-MVT.APP'))
    if not expected:
        sys.exit('the native run wrote no application file')

    with serve(site) as url, chromium(downloads) as driver:
        driver.get(url + 'appgen.html')
        driver.find_element(By.ID, 'prompt').click()
        time.sleep(0.5)
        for line in lines:
            ActionChains(driver).send_keys(*keys_of(line)).perform()
            time.sleep(0.3)
        deadline = time.time() + 20
        while time.time() < deadline and not driver.execute_script(
                'return !document.getElementById("files").hidden'):
            time.sleep(0.2)
        deadline = time.time() + 10
        while time.time() < deadline and sorted(os.listdir(downloads)) != expected:
            time.sleep(0.2)
        got = sorted(os.listdir(downloads))
        if got != expected:
            driver.save_screenshot(os.path.join(work, 'page.png'))
            sys.exit('downloaded %s, expected %s (screenshot in %s)' % (got, expected, work))
        for name in expected:
            a = open(os.path.join(native_dir, name), 'rb').read()
            b = open(os.path.join(downloads, name), 'rb').read()
            if a != b:
                sys.exit('%s differs from the native run (%d bytes against %d)' % (name, len(b), len(a)))
    print('the page handed over %s, byte for byte the native run\'s' % ', '.join(expected))
    shutil.rmtree(work)
except SystemExit:
    raise
