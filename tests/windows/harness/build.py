"""The programs of the build under test, named by the environment (the suites' pytest wrapper
and CTest set it)."""

import os
from pathlib import Path

import pytest


def env_path(name):
    """The path the environment variable `name` holds; the test fails when it is not set."""
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run these tests through ctest")
    return Path(value)
