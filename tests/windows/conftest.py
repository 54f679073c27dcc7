"""The fixtures of the Windows executable's tests, built from the harness beside this file
(harness/): the build's programs, a Wine prefix a module, a test engine a test, the executable
installed."""

import sys
from pathlib import Path

import pytest

# The PNG reader the artwork scripts share with the tests, and tests/ for the end-to-end
# harness (e2e.harness) the window's texts are read with.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
pytest.register_assert_rewrite("harness")

from harness.build import env_path  # noqa: E402
from harness.fake_runtime import FakeRuntime  # noqa: E402
from harness.program import install  # noqa: E402
from harness.wine import Wine  # noqa: E402


@pytest.fixture(scope="session")
def exe():
    return env_path("VORNAK_EXE")


@pytest.fixture(scope="session")
def source_dir():
    return env_path("VORNAK_SOURCE_DIR")


@pytest.fixture(scope="module")
def wine(tmp_path_factory):
    session = Wine(tmp_path_factory.mktemp("wine"))
    try:
        session.open()
        session.hold_server()
        session.record_default_browser()
        yield session
    finally:
        session.close()


@pytest.fixture
def fake(wine, tmp_path):
    runtime = FakeRuntime(wine, tmp_path)
    wine.end_shared_programs()
    started = len(wine.processes)
    try:
        yield runtime
    finally:
        # A test that failed half-way leaves its program running: end it, so that the next
        # test starts from a prefix with nothing running.
        for process in wine.processes[started:]:
            if process.poll() is None:
                process.kill()
                process.wait(timeout=30)
        runtime.unregister()
        wine.forget_window_states()


@pytest.fixture
def app(tmp_path):
    """The executable installed in a folder of its own, as the installer lays it out."""
    return install(tmp_path, env_path("VORNAK_EXE"))
