"""A page script that reports what a user's action changes, and waiting for what it reports."""

from harness.checks import START_URL, wait_until

# Reports what a user's action changes, as "state" beacons: the layout viewport, the selected
# text's element, and each key the page receives. A page restored from the back-forward cache
# reports "shown" as well.
PROBE = """
<script>
(() => {
  let last = '';
  const report = () => {
    const sel = getSelection();
    const node = sel && sel.rangeCount ? sel.anchorNode : null;
    const element = node && (node.nodeType === 1 ? node : node.parentElement);
    const state = {w: innerWidth, h: innerHeight, dpr: devicePixelRatio,
                   sel: element ? element.id : '', text: sel ? String(sel) : ''};
    const text = JSON.stringify(state);
    if (text !== last) { last = text; beacon('state', state); }
  };
  setInterval(report, 100);
  addEventListener('pageshow', () => beacon('shown'));
  addEventListener('keydown', (e) => beacon('key', {key: e.key, ctrl: e.ctrlKey, alt: e.altKey}));
})();
</script>
"""


def latest_state(service, doc):
    states = service.beacons(doc=doc, event="state")
    return states[-1] if states else None


def wait_for_state(service, doc, predicate, what, timeout=10.0):
    """The first state of document `doc` that satisfies `predicate`."""
    def matching():
        state = latest_state(service, doc)
        return state if state and predicate(state) else None
    return wait_until(matching, lambda _: f"the page to show {what}; its last state was "
                      f"{latest_state(service, doc)}", timeout=timeout)


def dashboard_doc(service):
    """The document id of the dashboard's latest load."""
    return service.beacons(event="load", href=START_URL)[-1]["doc"]
