# Headless Chromium on the site of the web build, served from 127.0.0.1:
# what the browser tests and the screenshots share.
import contextlib
import functools
import http.server
import os
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


@contextlib.contextmanager
def serve(site):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=site)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield 'http://127.0.0.1:%d/' % server.server_address[1]
    finally:
        server.shutdown()


@contextlib.contextmanager
def chromium(downloads, width=1024, height=800, scale=None):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    profile = tempfile.mkdtemp(prefix='mvt-chromium-')
    for flag in ('--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required',
                 '--user-data-dir=' + profile, '--window-size=%d,%d' % (width, height)):
        options.add_argument(flag)
    if scale is not None:
        options.add_argument('--force-device-scale-factor=%g' % scale)
    # Chromium refuses to run as root inside its sandbox.
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    options.add_experimental_option('prefs', {'download.default_directory': downloads,
                                              'download.prompt_for_download': False})
    driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    try:
        yield driver
    finally:
        driver.quit()


def script_lines(fixtures, name):
    """The lines of a key-script fixture, its @include lines replaced by the
    lines of the file they name, as the end-to-end tests read them."""
    for line in open(os.path.join(fixtures, name), encoding='utf-8').read().splitlines():
        if line.startswith('@include '):
            yield from script_lines(fixtures, line[len('@include '):])
        else:
            yield line
