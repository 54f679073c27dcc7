"""Two clean builds of one commit give byte-identical executables. The second build is made
here, in a folder of another name and at another time, with the same settings as the
preset's build it is compared with; no compiler cache takes part.

    VORNAK_PLATFORM=linux|windows  VORNAK_BUILD_DIR=<the preset's build>"""

import os
import subprocess
import time
from pathlib import Path

SOURCE = Path(os.environ.get("VORNAK_SOURCE_DIR", ""))
BUILD = Path(os.environ.get("VORNAK_BUILD_DIR", ""))
PLATFORM = os.environ.get("VORNAK_PLATFORM", "")

# What each platform builds: the settings of its preset, and the executables to compare.
BUILDS = {
    "linux": ([f"-DCMAKE_BUILD_TYPE=RelWithDebInfo"], ["src/vornak-pro-desktop"]),
    "windows": (["-DCMAKE_BUILD_TYPE=Release",
                 f"-DCMAKE_TOOLCHAIN_FILE={SOURCE}/cmake/toolchain-mingw-w64.cmake",
                 f"-DVORNAK_HOST_TOOLS_DIR={SOURCE}/build/default/tools"],
                ["src/vornak-pro-desktop.exe"]),
}


def test_a_second_clean_build_is_byte_identical(tmp_path):
    settings, executables = BUILDS[PLATFORM]
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("CMAKE_", "CCACHE_", "SOURCE_DATE_EPOCH"))}
    env["CCACHE_DISABLE"] = "1"
    second = tmp_path / "another-build-folder"
    time.sleep(1)  # a different second on the clock than any file of the first build
    subprocess.run(["cmake", "-S", SOURCE, "-B", second, "-G", "Ninja", "-DVORNAK_TESTS=OFF",
                    "-DVORNAK_BENCH=OFF", *settings], env=env, check=True, capture_output=True)
    targets = [Path(e).name.removesuffix(".exe") for e in executables]
    # At the lowest CPU priority: it may run beside tests that drive windows.
    built = subprocess.run(["nice", "-n", "19", "cmake", "--build", second,
                            "--target", *targets], env=env, capture_output=True, text=True)
    assert built.returncode == 0, built.stdout[-3000:] + built.stderr[-3000:]
    for executable in executables:
        first_bytes = (BUILD / executable).read_bytes()
        second_bytes = (second / executable).read_bytes()
        assert first_bytes == second_bytes, (
            f"{executable} differs between two builds ({len(first_bytes)} and "
            f"{len(second_bytes)} bytes): try `diffoscope` on them")
