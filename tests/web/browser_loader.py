# The loader in headless Chromium in real time: after the start click the
# canvas keeps changing and the sound the page pulls is not silence; with a
# bad setting in the query string the page shows the program's message and
# the program ends before it plays.
#   browser_loader.py SITE
# Ends with 77 (a skip) where Chromium or its driver is not installed.
import os
import shutil
import sys
import tempfile
import time

try:
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from page_driver import serve, chromium
    from selenium.webdriver.common.by import By
except ImportError:
    print('selenium is not installed', file=sys.stderr)
    sys.exit(77)
if not (shutil.which('chromium') and shutil.which('chromedriver')):
    print('chromium or chromedriver is not installed', file=sys.stderr)
    sys.exit(77)

site = sys.argv[1]
# A small digest of what the canvas shows.
CANVAS = '''const c = document.getElementById("screen");
            const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
            let h = 0; for (let i = 0; i < d.length; i += 97) h = (h * 31 + d[i]) | 0; return h;'''
# The loudest of the next samples the player gives the page.
PEAK = '''const at = Module._mvt_web_fill_audio(4096) >> 1; let peak = 0;
          for (let i = 0; i < 8192; ++i) peak = Math.max(peak, Math.abs(HEAP16[at + i])); return peak;'''
downloads = tempfile.mkdtemp(prefix='mvt-browser-loader-')
try:
    with serve(site) as url, chromium(downloads) as driver:
        driver.get(url + 'loader.html')
        driver.find_element(By.ID, 'prompt').click()
        time.sleep(2)
        seen = set()
        for _ in range(10):
            seen.add(driver.execute_script(CANVAS))
            time.sleep(0.1)
        if len(seen) < 5:
            sys.exit('the canvas showed %d pictures in 10 looks a tenth of a second apart' % len(seen))
        if driver.execute_script(PEAK) == 0:
            sys.exit('the sound is silent')

        driver.get(url + 'loader.html?PC_OPL=bogus')
        driver.find_element(By.ID, 'prompt').click()
        time.sleep(1)
        message = driver.execute_script('return document.getElementById("messages").textContent')
        ended = driver.execute_script('return document.getElementById("status").textContent')
        if 'PC_OPL="bogus" is not accepted' not in message or 'ended' not in ended:
            sys.exit('a bad PC_OPL gave the message %r and the status %r' % (message, ended))
    print('the loader plays in the page; a bad setting is told there')
finally:
    shutil.rmtree(downloads)
