"""End-to-end harness: the real binary in a real window, against a local stand-in for the
hosted service.

Pieces, each a pytest fixture in conftest.py and a class here:
  namespace  - /etc/hosts and the system CA bundle replaced inside the test's private mount
               namespace (run-in-namespace.sh), so the allowed hosts resolve to 127.0.0.1 and
               a throwaway CA is trusted;
  server     - an HTTPS (and plain HTTP) server on 127.0.0.1 serving the pages a test sets,
               with a beacon log that pages post to;
  display    - Xvfb with openbox, which enforces size hints and closes windows the way a user
               does;
  recorder   - a program registered as the desktop's default handler for web, mail, phone and
               a few other schemes, logging every address it is given;
  app        - starts the binary with its own HOME and XDG folders and drives its window.
"""
