// Drives the page bridge from a page of the local origin and reports what it answered.
// Query: ops=<comma-separated operations to call with no arguments>, scenario=1 for the
// detailed run, frame=<URL of an iframe that reports its own results>, report=<beacon URL>.
(async () => {
  const query = new URLSearchParams(location.search);
  const call = (op, args) => window.shellBridge.call(op, args || {}).then(
      (value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error) }));
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const report = { top: window === window.top, hasBridge: typeof window.shellBridge };

  if (query.get('scenario')) {
    const s = {};
    for (const op of ['app:get-name', 'app:get-version', 'app:get-identifier',
                      'app:supports-multiple-windows', 'window:list', 'window:get-title',
                      'window:get-inner-size', 'window:get-scale-factor', 'window:is-visible',
                      'window:list-monitors', 'window:get-primary-monitor',
                      'webview:list', 'webview:get-size', 'window:set-title', 'window:close',
                      'window:hide', 'app:exit', 'opener:open-url', 'tray:create']) {
      s[op] = await call(op, op === 'opener:open-url' ? { url: 'https://refused.example/' } : {});
    }
    s.join = await call('path:join', { parts: ['a', 'b', '..', 'c.txt'] });
    s.extname = await call('path:extname', { path: '/x/y/report.tar.gz' });
    s.fromBytes = await call('image:from-bytes', { bytes: [137, 80, 78, 71] });
    s.fromFile = await call('image:from-file', { path: '/etc/hostname' });
    const image = await call('image:from-rgba', { width: 2, height: 1, rgba: [1, 2, 3, 4, 5, 6, 7, 8] });
    s.fromRgba = image;
    s.imageSize = await call('image:get-size', { id: image.value });
    s.imageRgba = await call('image:get-rgba', { id: image.value });
    s.release = await call('resource:release', { id: image.value });
    s.afterRelease = await call('image:get-size', { id: image.value });

    const item = await call('menu:create', { kind: 'item', itemId: 'hello', text: 'Hello' });
    const sub = await call('menu:create', { kind: 'submenu', text: 'File', items: [item.value] });
    const bar = await call('menu:create', { kind: 'menu', items: [sub.value] });
    s.menuItems = await call('menu:list-items', { id: bar.value });
    s.menuFind = await call('menu:find-item', { id: bar.value, itemId: 'hello' });
    s.setText = await call('menu:set-text', { id: item.value, text: 'Hello again' });
    s.getText = await call('menu:get-text', { id: item.value });
    s.appMenu = await call('menu:set-as-app-menu', { id: bar.value });
    s.popup = await call('menu:popup', { id: sub.value, x: 10, y: 10 });
    s.helpMenu = await call('menu:set-as-help-menu', { id: sub.value });

    let received = null;
    s.listen = await window.shellBridge.listen('probe-ping', (e) => { received = e; })
        .then((id) => ({ ok: true, value: id }), (e) => ({ ok: false, error: String(e) }));
    s.emit = await call('event:emit', { event: 'probe-ping', payload: { n: 5 } });
    for (let i = 0; i < 50 && !received; ++i) await sleep(100);
    s.received = received;

    s.maximisedBefore = await call('window:is-maximised');
    s.toggle = await call('window:toggle-maximise-internal');
    for (let i = 0; i < 30; ++i) {
      s.maximisedAfter = await call('window:is-maximised');
      if (s.maximisedAfter.value !== s.maximisedBefore.value) break;
      await sleep(100);
    }
    report.scenario = s;
  }

  // After the scenario: called without arguments, the maximise toggle still works.
  report.sweep = {};
  for (const op of (query.get('ops') || '').split(',').filter(Boolean)) {
    report.sweep[op] = await call(op);
  }

  if (query.get('frame')) {
    report.frame = await new Promise((resolve) => {
      window.addEventListener('message', (e) => resolve(e.data));
      const frame = document.createElement('iframe');
      frame.src = query.get('frame');
      document.body.appendChild(frame);
      setTimeout(() => resolve({ timedOut: true }), 15000);
    });
  }

  await fetch(query.get('report'), {
    method: 'POST', mode: 'no-cors', headers: { 'Content-Type': 'text/plain' },
    body: JSON.stringify({ event: 'bridge', href: location.href, report }),
  });
})();
