# The browser tests start here: where Selenium, Chromium or its driver is
# not installed they end with 77, which the test runner counts as a skip.
import importlib.util
import shutil
import sys


def require_browser():
    if importlib.util.find_spec('selenium') is None:
        print('selenium is not installed', file=sys.stderr)
        sys.exit(77)
    if not (shutil.which('chromium') and shutil.which('chromedriver')):
        print('chromium or chromedriver is not installed', file=sys.stderr)
        sys.exit(77)
