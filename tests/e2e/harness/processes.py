"""Ending the processes a test started."""

import subprocess


def stop(process, timeout=5):
    """Terminates PROCESS if it still runs, kills it if it does not end within TIMEOUT seconds,
    and reaps it either way."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
