"""The program's own texts: those of the window, read from the table both backends use (the
end-to-end harness's reader, reached with tests/ on sys.path), and those of the Windows
executable's start-up."""

from e2e.harness.texts import text  # noqa: F401  (for the test files)

TITLE = "Vornak Pro Desktop"
# The executable's own texts for a missing runtime and a failed start.
DIALOG_TEXT = (
    "Could not find the WebView2 Runtime.\\n\\n"
    "Make sure it is installed or download it from "
    '<A href="https://developer.microsoft.com/en-us/microsoft-edge/webview2/">'
    "https://developer.microsoft.com/en-us/microsoft-edge/webview2/</A>\\n\\n"
    "You may have it installed on another user account, but it is not available for this one.\\n")
DOWNLOAD_PAGE = "https://developer.microsoft.com/en-us/microsoft-edge/webview2/"
SETUP_FAILURE = "error encountered during setup hook"
NO_RUNTIME = "no Microsoft Edge WebView2 runtime is available"
