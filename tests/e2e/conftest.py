"""Fixtures of the end-to-end tests; see harness/__init__.py for the pieces."""

import os
import pathlib
import time

import pytest

from harness import desktop
from harness.app import Home, RunningApp
from harness.checks import DASHBOARD, START_URL
from harness.display import Display
from harness.namespace import StandInNetwork
from harness.server import StandInServer, html
from harness.session_bus import SessionBus


@pytest.fixture(scope="session")
def binary():
    path = os.environ.get("VORNAK_BINARY")
    if not path or not pathlib.Path(path).is_file():
        pytest.fail("set VORNAK_BINARY to the built application (ctest does)")
    return pathlib.Path(path)


@pytest.fixture(scope="session")
def network(tmp_path_factory):
    stand_in = StandInNetwork(tmp_path_factory.mktemp("network"))
    stand_in.install()
    yield stand_in
    stand_in.remove()


@pytest.fixture(scope="session")
def _server(network):
    server = StandInServer(network.cert, network.key)
    server.start()
    yield server
    server.stop()


@pytest.fixture
def service(_server):
    """The stand-in service, emptied for each test."""
    _server.reset()
    yield _server
    _server.reset()


@pytest.fixture(scope="session")
def display():
    screen = Display()
    screen.start_window_manager()
    yield screen
    screen.close()


@pytest.fixture
def home(tmp_path):
    return Home(tmp_path / "home")


@pytest.fixture
def accessible_bus(tmp_path):
    """A session bus with the accessibility bus: what the window shows (its labels and
    buttons) is read the way a screen reader reads it. Give the application its `env()`."""
    bus = SessionBus(tmp_path / "bus", accessibility=True)
    yield bus
    bus.close()


@pytest.fixture
def launch(binary, display, home):
    """Starts the application (as often as a test needs); every copy is ended afterwards."""
    started = []

    def start(extra_env=None, user_home=None):
        app = RunningApp(binary, display, user_home or home, extra_env,
                         log_name=f"app{len(started)}")
        started.append(app)
        return app

    yield start
    for app in started:
        app.stop()


@pytest.fixture
def dashboard(service, launch):
    """Serves `body` as the dashboard, starts the application and waits until the dashboard
    has loaded in the window and takes input. Returns the running application."""

    def open_with(body, extra_env=None, user_home=None, response=None, takes_input=True):
        service.route(*DASHBOARD, response or html(body, "dashboard"))
        started = time.monotonic()
        app = launch(extra_env, user_home)
        app.window()
        service.wait_for_beacon(host="vornak.es", event="load", href=START_URL, after=started)
        # A test that sends no input, and whose page may put a modal dialog over itself at once
        # (which keeps every pointer move from the page), asks for the load alone.
        if takes_input:
            desktop.wait_until_the_page_takes_input(app, service, started)
        return app

    return open_with
