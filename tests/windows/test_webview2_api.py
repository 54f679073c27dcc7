"""The WebView2 declarations of the Windows backend against the recorded facts of the
runtime's ABI (shared/webview2-facts.md beside the project): every declared interface has
the sheet's base, IID and methods at the sheet's vtable slots, and every declared enum member
the sheet's value. The declarations are read from a program compiled from the same header,
which prints the slots the compiler gave each method; a fake runtime built from the header
would agree with a wrong header, so only this comparison catches a slot out of order."""

import os
import re
import subprocess
from pathlib import Path

import pytest


def env_path(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set: run these tests through ctest")
    return Path(value)


def read_sheet(text):
    """{interface: (base, IID, {slot: method})} and {enum: ({member: value}, {unconfirmed})}
    from the sheet; the withdrawn pre-release IIDs at its end are left out."""
    text = text.split("\n## 7.", 1)[0]
    interfaces = {}
    # Interfaces with a table of their own.
    for match in re.finditer(
            r"^#### (\w+)[^\n]*\n\nBase `(\w+)` · [^\n]*?IID `([0-9A-F-]{36})`[^\n]*\n(.*?)(?=^#|\Z)",
            text, re.M | re.S):
        name, base, iid, body = match.groups()
        slots = {int(s): m for s, m in re.findall(r"^\| (\d+) \| (\w+) \|", body, re.M)}
        interfaces[name] = (base, iid, slots)
    # Interfaces written on one line: "- **Name** (base `B`, IID `X`, ...): 3 M(...); 4 N(...)".
    for match in re.finditer(r"^- \*\*(\w+)\*\* \(base `(\w+)`, IID `([0-9A-F-]{36})`[^)]*\): (.*)$",
                             text, re.M):
        name, base, iid, methods = match.groups()
        slots = {int(s): m for s, m in re.findall(r"(?:^|; )(\d+) (\w+)\(", methods)}
        interfaces[name] = (base, iid, slots)
    # Handlers: one method, Invoke, at slot 3.
    for name, iid in re.findall(r"^\| (ICoreWebView2\w+Handler) \| `([0-9A-F-]{36})` \|", text,
                                re.M):
        interfaces[name] = ("IUnknown", iid, {3: "Invoke"})

    enums = {}
    for name, values in re.findall(r"^\| `(COREWEBVIEW2_\w+)`(?: \*flags\*)? \| (.*) \|$", text,
                                   re.M):
        confirmed, _, later = values.partition("[D, after")
        members = {m: int(v, 0) for m, v in re.findall(r"\b([A-Z][A-Z0-9_]*) (0x[0-9A-F]+|\d+)\b",
                                                        confirmed)}
        unconfirmed = set(re.findall(r"\b([A-Z][A-Z0-9_]*) \d+\b", later))
        enums[name] = (members, unconfirmed)
    return interfaces, enums


def read_declarations(output):
    interfaces, enums = {}, {}
    for line in output.splitlines():
        kind, *fields = line.split()
        if kind == "interface":
            name, base, iid = fields
            interfaces[name] = (base, iid, {})
        elif kind == "slot":
            name, slot, method = fields
            interfaces[name][2][int(slot)] = method
        elif kind == "enum":
            name, member, value = fields
            enums.setdefault(name, {})[member] = int(value)
    return interfaces, enums


@pytest.fixture(scope="module")
def sheet():
    # ../shared beside the project; a worktree of the project sits a level or two deeper.
    source = env_path("VORNAK_SOURCE_DIR")
    for folder in source.parents:
        path = folder / "shared" / "webview2-facts.md"
        if path.is_file():
            return read_sheet(path.read_text(encoding="utf-8"))
    pytest.fail(f"no shared/webview2-facts.md beside {source} or above it")


@pytest.fixture(scope="module")
def declared(tmp_path_factory):
    env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
    env.update(WINEPREFIX=str(tmp_path_factory.mktemp("wine") / "prefix"), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)
    try:
        result = subprocess.run(["wine", str(env_path("VORNAK_WEBVIEW2_LAYOUT"))], env=env,
                                capture_output=True, text=True, timeout=300, check=True)
    finally:
        subprocess.run(["wineserver", "-k"], env=env, timeout=60)
    return read_declarations(result.stdout)


def test_the_sheet_reader_finds_the_interfaces_and_enums_the_backend_depends_on(sheet):
    interfaces, enums = sheet
    base, iid, slots = interfaces["ICoreWebView2"]
    assert (base, iid) == ("IUnknown", "76ECEACB-0462-4D94-AC83-423A6793775E")
    assert sorted(slots) == list(range(3, 61))
    assert interfaces["ICoreWebView2BrowserExtension"][2][7] == "Enable"  # a one-line entry
    assert interfaces["ICoreWebView2NavigationStartingEventHandler"][2] == {3: "Invoke"}
    assert "ICoreWebView2Environment" in interfaces
    # The withdrawn pre-release IID of the same handler is not read.
    assert interfaces["ICoreWebView2NavigationStartingEventHandler"][1].startswith("9ADBE429")
    members, unconfirmed = enums["COREWEBVIEW2_PERMISSION_KIND"]
    assert members["WINDOW_MANAGEMENT"] == 12 and unconfirmed == {"PERSISTENT_STORAGE"}
    assert enums["COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS"][0]["ALL"] == 0xFFFFFFFF


def test_every_declared_interface_has_the_sheets_base_iid_and_slots(sheet, declared):
    facts, _ = sheet
    interfaces, _ = declared
    assert "ICoreWebView2_22" in interfaces and "ICoreWebView2Controller" in interfaces
    wrong = []
    for name, (base, iid, slots) in interfaces.items():
        if name not in facts:
            wrong.append(f"{name}: not in the sheet")
            continue
        fact_base, fact_iid, fact_slots = facts[name]
        if (base, iid) != (fact_base, fact_iid):
            wrong.append(f"{name}: base {base}, IID {iid}; the sheet: {fact_base}, {fact_iid}")
        if slots != fact_slots:
            differ = sorted(set(slots.items()) ^ set(fact_slots.items()))
            wrong.append(f"{name}: slots differ from the sheet at {differ}")
    assert wrong == []


def test_every_declared_enum_member_has_the_sheets_value(sheet, declared):
    _, facts = sheet
    _, enums = declared
    assert "COREWEBVIEW2_PROCESS_FAILED_KIND" in enums
    wrong = []
    for name, members in enums.items():
        fact_members, unconfirmed = facts.get(name, ({}, set()))
        for member, value in members.items():
            if member in unconfirmed:
                wrong.append(f"{name}_{member}: its value is not confirmed")
            elif fact_members.get(member) != value:
                wrong.append(f"{name}_{member} = {value}; the sheet: {fact_members.get(member)}")
    assert wrong == []
