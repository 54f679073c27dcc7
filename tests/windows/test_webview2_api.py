"""The WebView2 declarations of the Windows backend against the runtime's ABI as recorded in
webview2_abi.txt beside this file: every declared interface has the table's base, IID and
methods at the table's vtable slots, and every declared enum member the table's value. The
declarations are read from a program compiled from the same header, which prints the slots the
compiler gave each method; a fake runtime built from the header would agree with a wrong
header, so only this comparison catches a slot out of order.

The table is derived from the WebView2 facts sheet (webview2-facts.md in a `shared` folder
beside the project). Where that sheet is present, the table is also checked against it; the
table is written again from the sheet with

    python3 tests/windows/test_webview2_api.py path/to/webview2-facts.md > tests/windows/webview2_abi.txt
"""

import re
import sys
from pathlib import Path

import pytest

from harness.build import env_path
from harness.wine import Wine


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


TABLE = Path(__file__).with_name("webview2_abi.txt")
TABLE_HEADER = """\
# The WebView2 runtime's ABI as the Windows backend's declarations must match it, derived from
# the WebView2 facts sheet by test_webview2_api.py (which also checks it against the sheet).
#   interface <name> <base> <IID> <first slot> <method at that slot> <method at the next> ...
#   enum <name> <member>=<value> ... <member>=?   (a member whose value is not confirmed)
"""


def format_table(interfaces, enums):
    lines = [TABLE_HEADER]
    for name, (base, iid, slots) in sorted(interfaces.items()):
        first = min(slots)
        if sorted(slots) != list(range(first, first + len(slots))):
            raise ValueError(f"{name}: its slots are not consecutive: {sorted(slots)}")
        methods = " ".join(slots[slot] for slot in sorted(slots))
        lines.append(f"interface {name} {base} {iid} {first} {methods}\n")
    for name, (members, unconfirmed) in sorted(enums.items()):
        values = [f"{member}={value}" for member, value in members.items()]
        values += [f"{member}=?" for member in sorted(unconfirmed)]
        lines.append(f"enum {name} {' '.join(values)}\n")
    return "".join(lines)


def read_table(text):
    """The table in the shape read_sheet gives the sheet."""
    interfaces, enums = {}, {}
    for number, line in enumerate(text.splitlines(), 1):
        if not line or line.startswith("#"):
            continue
        kind, name, *fields = line.split()
        if kind == "interface":
            base, iid, first, *methods = fields
            slots = {int(first) + i: method for i, method in enumerate(methods)}
            interfaces[name] = (base, iid, slots)
        elif kind == "enum":
            members, unconfirmed = {}, set()
            for field in fields:
                member, value = field.split("=")
                if value == "?":
                    unconfirmed.add(member)
                else:
                    members[member] = int(value, 0)
            enums[name] = (members, unconfirmed)
        else:
            raise ValueError(f"{TABLE.name}:{number}: unknown line kind {kind!r}")
    return interfaces, enums


def find_sheet(source):
    """The facts sheet in a `shared` folder beside the project (a worktree of the project sits a
    level or two deeper), or None."""
    for folder in source.parents:
        path = folder / "shared" / "webview2-facts.md"
        if path.is_file():
            return path
    return None


@pytest.fixture(scope="module")
def table():
    return read_table(TABLE.read_text(encoding="utf-8"))


@pytest.fixture(scope="module")
def sheet():
    path = find_sheet(env_path("VORNAK_SOURCE_DIR"))
    if path is None:
        pytest.skip("no shared/webview2-facts.md beside the project: the table is checked "
                    "without it")
    return read_sheet(path.read_text(encoding="utf-8"))


@pytest.fixture(scope="module")
def declared(tmp_path_factory):
    # A prefix of its own and no display: the program prints and ends.
    wine = Wine(tmp_path_factory.mktemp("wine"))
    try:
        result = wine.run(env_path("VORNAK_WEBVIEW2_LAYOUT"))
    finally:
        wine.close()
    return read_declarations(result.stdout)


@pytest.fixture(params=["table", "sheet"])
def recorded(request):
    """The recorded ABI: the project's table, and the sheet where it is present."""
    return request.getfixturevalue(request.param)


def test_the_recorded_abi_has_the_interfaces_and_enums_the_backend_depends_on(recorded):
    interfaces, enums = recorded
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


def test_the_table_holds_what_the_sheet_records(sheet, table):
    sheet_interfaces, sheet_enums = sheet
    table_interfaces, table_enums = table
    wrong = [f"interface {name}" for name in sorted(sheet_interfaces.keys() | table_interfaces.keys())
             if sheet_interfaces.get(name) != table_interfaces.get(name)]
    wrong += [f"enum {name}" for name in sorted(sheet_enums.keys() | table_enums.keys())
              if sheet_enums.get(name) != table_enums.get(name)]
    assert wrong == [], f"{TABLE.name} differs from the sheet; write it again as this module's docstring says"


def test_every_declared_interface_has_the_tables_base_iid_and_slots(table, declared):
    facts, _ = table
    interfaces, _ = declared
    assert "ICoreWebView2_22" in interfaces and "ICoreWebView2Controller" in interfaces
    wrong = []
    for name, (base, iid, slots) in interfaces.items():
        if name not in facts:
            wrong.append(f"{name}: not in the table")
            continue
        fact_base, fact_iid, fact_slots = facts[name]
        if (base, iid) != (fact_base, fact_iid):
            wrong.append(f"{name}: base {base}, IID {iid}; the table: {fact_base}, {fact_iid}")
        if slots != fact_slots:
            differ = sorted(set(slots.items()) ^ set(fact_slots.items()))
            wrong.append(f"{name}: slots differ from the table at {differ}")
    assert wrong == []


def test_every_declared_enum_member_has_the_tables_value(table, declared):
    _, facts = table
    _, enums = declared
    assert "COREWEBVIEW2_PROCESS_FAILED_KIND" in enums
    wrong = []
    for name, members in enums.items():
        fact_members, unconfirmed = facts.get(name, ({}, set()))
        for member, value in members.items():
            if member in unconfirmed:
                wrong.append(f"{name}_{member}: its value is not confirmed")
            elif fact_members.get(member) != value:
                wrong.append(f"{name}_{member} = {value}; the table: {fact_members.get(member)}")
    assert wrong == []


if __name__ == "__main__":
    sys.stdout.write(format_table(*read_sheet(Path(sys.argv[1]).read_text(encoding="utf-8"))))
