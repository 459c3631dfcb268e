#!/usr/bin/env python3
# -*- coding: utf-8 -*-
"""Writes and checks Sylv's shipped language files.

    make_modules.py [--out DIR]     write the eight modules and codes.lng
    make_modules.py --verify [DIR]  check the files in DIR (default: resources/lang)

The texts are kept here as UTF-8 tables (texts_setup.py, texts_program.py,
catalogue in modules.py); each module is written in the ANSI code page of its
language, with CR LF line ends and no byte-order mark. codes.lng is made from
wine-locales.tsv, the locale data that codesgen.exe read from Windows (see
refresh-locales.sh).

--verify regenerates everything in memory, demands that the files on disk are
byte for byte what the tables give, and checks each file's shape on its own:
encoding, line ends, key and value lines, numbers, entry counts, insertion
markers, and the two sections of codes.lng. Exit status 1 on any fault.
"""

import argparse
import os
import re
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source tree clean

import modules  # noqa: E402
import texts_program  # noqa: E402
import texts_setup  # noqa: E402

LANG_DIR = os.path.join(ROOT, "resources", "lang")
LOCALES_TSV = os.path.join(HERE, "wine-locales.tsv")
RULE = "======================"
CRLF = "\r\n"

HEADER_KEYS = ("LangVer", "LangName", "EngLangBrief", "LangCode", "LangCharSet", "ProgName",
               "ProgDescr0", "ProgDescr1")


# ---------------------------------------------------------------------------
# Modules

def column(lang):
    return 2 + modules.LANGS.index(lang)


def header_entries(mod):
    """(key, description, value) of the eight header entries."""
    descr = {row[0]: row for row in texts_setup.DESCRIPTIONS}
    col = column(mod.lang)
    return [
        ("LangVer", "Version of this module, a whole decimal number. The setup asks before it "
                    "replaces an installed module of a higher version.", str(mod.langver)),
        ("LangName", "Name of the language, written in that language (the program's list of "
                     "languages shows it).", mod.langname),
        ("EngLangBrief", "Three-letter English abbreviation of the language.", mod.brief),
        ("LangCode", "Windows locale identifiers, decimal, one per line, for which this module is "
                     "chosen; the first one is the language of its texts (see !codes.lng).",
         "\n".join(str(c) for c in mod.langcodes)),
        ("LangCharSet", "Windows font character set of these texts, decimal; 255 when unknown "
                        "(see the end of !codes.lng).", str(mod.charset)),
        ("ProgName", "Name of the program in this language.", mod.progname),
        ("ProgDescr0", descr["ProgDescr0"][1], descr["ProgDescr0"][col]),
        ("ProgDescr1", descr["ProgDescr1"][1], descr["ProgDescr1"][col]),
    ]


def body_sections(mod):
    """[(section title, [(key, description, value)])] after the header; keys the module
    lacks are left out."""
    col = column(mod.lang)
    sections = [("The setup program", [])]
    for row in texts_setup.SETUP:
        sections[-1][1].append(row)
    for item in texts_program.PROGRAM:
        if isinstance(item, str):
            sections.append((item.lstrip("# "), []))
        else:
            sections[-1][1].append(item)
    out = []
    for title, rows in sections:
        entries = []
        for row in rows:
            key, descr, value = row[0], row[1], row[col]
            if key in mod.missing:
                if value is not None:
                    raise ValueError(f"{mod.file}: {key} has a text but the module lacks the key")
                continue
            if value is None:
                raise ValueError(f"{mod.file}: no text for {key}")
            entries.append((key, descr, value))
        if entries:
            out.append((title, entries))
    return out


def change_log(mod):
    lines = ["Change log", ""]
    if mod.langver >= 2700:
        lines.append("2700  Scheduled automatic update: %d new entries." % len(modules.ADDED_2700))
    if mod.langver >= 2601:
        lines.append("2601  Live update and its list of components, the setup's question before an")
        lines.append("      older file replaces a newer one, renewal of a faulty sound driver and the")
        lines.append("      finer hot-key reports: %d new entries." % len(modules.ADDED_2601))
    lines.append("2511  The texts of the program and of its setup.")
    if mod.missing:
        lines.append("")
        lines.append("This module does not have the %d entries added after version %d yet: the"
                     % (len(mod.missing), mod.langver))
        lines.append("program takes their texts from the English module (from the Russian one on")
        lines.append("systems whose users read Russian).")
    return lines


PREAMBLE_INSTRUCTIONS = """\
To translators

Every entry is a key line, the key in square brackets at the very start of
the line, followed by the value: the text, on the next line. A value may have
several lines; it ends at the first empty line. Never change a key line, never
leave a line of a value empty, and keep an empty line between entries.

The line above each key says what the text is for. "%1" and "%2" stand for
texts that the program puts in (a name, a path, a number); the line above the
key says which. Keep them, in the place that suits your language.

Numbers are plain decimal, with nothing after the last digit. Raise the
number under LangVer whenever you change the module. Put the locale
identifiers of your language under LangCode, one per line, the first being
the language of the texts; the file !codes.lng lists them, followed by the
font character sets for LangCharSet.

Save the file as plain text in the ANSI code page of your language
(Windows-1251 for Cyrillic, Windows-1250 for Central European and
Windows-1252 for Western European languages), with CR LF line ends and no
byte-order mark. A key that a module lacks is taken from the English module
(from the Russian one on systems whose users read Russian)."""


def render_entry(key, descr, value):
    return [descr, "[%s]" % key] + value.split("\n") + [""]


def module_text(mod):
    lines = [mod.title, RULE, mod.credits,
             "Sylv language module, version %d." % mod.langver, ""]
    lines += change_log(mod) + [""]
    lines += PREAMBLE_INSTRUCTIONS.split("\n") + [""]
    lines += [RULE, "Module header", RULE, ""]
    for key, descr, value in header_entries(mod):
        lines += render_entry(key, descr, value)
    for title, entries in body_sections(mod):
        lines += [RULE, title, RULE, ""]
        for key, descr, value in entries:
            lines += render_entry(key, descr, value)
    while lines and lines[-1] == "":
        lines.pop()
    return CRLF.join(lines) + CRLF


def module_bytes(mod):
    return module_text(mod).encode(mod.codepage)  # strict: a letter outside the page fails


# ---------------------------------------------------------------------------
# codes.lng

# The table keeps the classic Windows names of these locales.
CLASSIC_NAMES = {
    1049: ("Russian", None),
    1059: ("Belarussian", None),
    1092: ("Tatar (Tatarstan)", "TAT"),
}
# Variant parts of locale names, for two locales that would otherwise share a name.
VARIANTS = {"tradnl": "Traditional Sort", "valencia": "Valencian"}
LOCALE_COUNT = 153
MAX_SUBLANGUAGE = 6

CHARSET_DESCRIPTIONS = {
    "ANSI_CHARSET": "",
    "DEFAULT_CHARSET": "the character set of the system's locale",
    "SYMBOL_CHARSET": "symbol fonts",
    "MAC_CHARSET": "Macintosh",
    "SHIFTJIS_CHARSET": "Japanese",
    "HANGUL_CHARSET": "Korean (Wansung)",
    "JOHAB_CHARSET": "Korean (Johab)",
    "GB2312_CHARSET": "Chinese, simplified",
    "CHINESEBIG5_CHARSET": "Chinese, traditional",
    "GREEK_CHARSET": "Greek",
    "TURKISH_CHARSET": "Turkish",
    "VIETNAMESE_CHARSET": "Vietnamese",
    "HEBREW_CHARSET": "Hebrew",
    "ARABIC_CHARSET": "Arabic",
    "BALTIC_CHARSET": "Baltic",
    "RUSSIAN_CHARSET": "Cyrillic",
    "THAI_CHARSET": "Thai",
    "EASTEUROPE_CHARSET": "Central European",
    "OEM_CHARSET": "the system's OEM code page; in a module: unknown",
}


def read_locale_data(path=LOCALES_TSV):
    locales, charsets = [], {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "L":
                lcid, abbr, lang, country, name, acp, display = fields[1:]
                locales.append(dict(lcid=int(lcid), abbr=abbr, lang=lang, country=country,
                                    name=name, acp=int(acp or 0), display=display))
            elif fields[0] == "C":
                charsets[fields[1]] = int(fields[2])
    return locales, charsets


def ascii_name(text):
    """Latin letters with marks lose their marks; the table is plain ASCII."""
    text = text.replace("\u2019", "'").replace("\u02bc", "'")
    text = unicodedata.normalize("NFKD", text)
    text = "".join(c for c in text if not unicodedata.combining(c))
    text.encode("ascii")  # fails loudly on anything left
    return text


def select_locales(locales):
    """The locales of the table:
    - those an ANSI program can serve: Windows gives them an ANSI code page and a
      three-letter abbreviation of its own (not the placeholder "ZZZ"),
      up to the sixth regional variant of each language (sublanguage 1 to 6);
    - and every locale that a shipped module lists under LangCode."""
    listed = {c for m in modules.MODULES for c in m.langcodes}
    chosen = [l for l in locales
              if (l["acp"] != 0 and l["abbr"] != "ZZZ" and (l["lcid"] >> 10) <= MAX_SUBLANGUAGE)
              or l["lcid"] in listed]
    missing = listed - {l["lcid"] for l in chosen}
    if missing:
        raise ValueError("Windows does not know the locales %s" % sorted(missing))
    return chosen


def locale_lines(locales):
    chosen = select_locales(locales)
    by_language = {}
    for l in chosen:
        by_language.setdefault(l["lang"], []).append(l)
    rows = []
    for l in chosen:
        # A language with one locale is named alone; otherwise "Language (Country)".
        name = l["lang"] if len(by_language[l["lang"]]) == 1 else l["display"]
        rows.append([name, l])
    counts = {}
    for row in rows:
        counts[row[0]] = counts.get(row[0], 0) + 1
    for row in rows:
        if counts[row[0]] > 1:
            m = re.match(r"^[a-z]+-[A-Z]+[-_](\w+)$", row[1]["name"])
            if m:
                if not row[0].endswith(")"):
                    raise ValueError("cannot tell apart %s" % row[0])
                row[0] = row[0][:-1] + ", " + VARIANTS[m.group(1)] + ")"
    out = []
    for name, l in rows:
        abbr = l["abbr"]
        if l["lcid"] in CLASSIC_NAMES:
            name, classic_abbr = CLASSIC_NAMES[l["lcid"]]
            abbr = classic_abbr or abbr
        out.append((ascii_name(name), l["lcid"], abbr))
    if len({n for n, _, _ in out}) != len(out):
        raise ValueError("two locales share a name")
    out.sort(key=lambda r: (r[0], r[1]))
    return ["%s %d %s" % r for r in out]


def charset_lines(charsets):
    rows = []
    for name, descr in CHARSET_DESCRIPTIONS.items():
        rows.append((charsets[name], name, descr))
    rows.sort()
    if len({v for v, _, _ in rows}) != len(rows):
        raise ValueError("two character sets share a value")
    # A constant without a description ends after its value (no trailing TAB).
    return ["\t".join([name, str(value)] + ([descr] if descr else [])) for value, name, descr in rows]


def codes_bytes(path=LOCALES_TSV):
    locales, charsets = read_locale_data(path)
    lines = locale_lines(locales) + [""] + charset_lines(charsets)
    return (CRLF.join(lines) + CRLF).encode("ascii")


# ---------------------------------------------------------------------------
# Checks of the files as they are on disk

NUMBER = re.compile(r"^[0-9]+$")
MARKER = re.compile(r"%([0-9])")


def split_lines(data, faults, name):
    if data.startswith(b"\xef\xbb\xbf") or data.startswith(b"\xff\xfe"):
        faults.append(f"{name}: starts with a byte-order mark")
    if b"\x1a" in data:
        faults.append(f"{name}: contains Ctrl-Z")
    if not data.endswith(b"\r\n"):
        faults.append(f"{name}: does not end with CR LF")
    body = data[:-2] if data.endswith(b"\r\n") else data
    lines = body.split(b"\r\n")
    for i, line in enumerate(lines, 1):
        if b"\r" in line or b"\n" in line:
            faults.append(f"{name}:{i}: line end other than CR LF")
        if line != line.rstrip(b" \t"):
            faults.append(f"{name}:{i}: trailing blanks")
    return lines


def as_number(text):
    if not NUMBER.match(text) or int(text) > 0x7FFFFFFF:
        return None
    return int(text)


def check_module(mod, data):
    """Faults of one module file (a list of messages, empty when sound)."""
    faults = []
    name = mod.file
    raw = split_lines(data, faults, name)
    try:
        lines = [l.decode(mod.codepage) for l in raw]
    except UnicodeDecodeError as e:
        return faults + [f"{name}: not {mod.codepage} text ({e})"]

    entries = {}
    order = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.startswith("["):
            i += 1
            continue
        m = re.match(r"^\[([A-Za-z0-9]+)\]$", line)
        if not m:
            faults.append(f"{name}:{i + 1}: a line starting with '[' that is no plain key line")
            i += 1
            continue
        key = m.group(1)
        if key.lower() in (k.lower() for k in entries):
            faults.append(f"{name}:{i + 1}: [{key}] again")
        if i == 0 or lines[i - 1].strip() == "" or lines[i - 1].startswith("["):
            faults.append(f"{name}:{i + 1}: [{key}] has no description line above it")
        value = []
        j = i + 1
        while j < len(lines) and lines[j].strip() != "":
            if lines[j].startswith("["):
                faults.append(f"{name}:{j + 1}: a value line starting with '['")
            value.append(lines[j])
            j += 1
        if not value:
            faults.append(f"{name}:{i + 1}: [{key}] has no value")
        if j < len(lines) and lines[j] != "":
            faults.append(f"{name}:{j + 1}: blank-only line after [{key}]")
        entries[key] = value
        order.append(key)
        i = j

    if tuple(order[:len(HEADER_KEYS)]) != HEADER_KEYS:
        faults.append(f"{name}: the header entries are not the first eight, in order")
    expected = modules.EXPECTED_ENTRIES[mod.lang]
    if len(entries) != expected:
        faults.append(f"{name}: {len(entries)} entries, expected {expected}")

    def first(key):
        return entries.get(key, [""])[0]

    if as_number(first("LangVer")) != mod.langver:
        faults.append(f"{name}: LangVer is {first('LangVer')!r}, expected {mod.langver}")
    codes = [as_number(c) for c in entries.get("LangCode", [])]
    if codes != list(mod.langcodes):
        faults.append(f"{name}: LangCode is {entries.get('LangCode')}, expected {mod.langcodes}")
    if as_number(first("LangCharSet")) != mod.charset:
        faults.append(f"{name}: LangCharSet is {first('LangCharSet')!r}")
    for key, want in (("LangName", mod.langname), ("EngLangBrief", mod.brief),
                      ("ProgName", mod.progname)):
        if entries.get(key) != [want]:
            faults.append(f"{name}: {key} is {entries.get(key)}, expected {want!r}")

    # Which keys a module of this version has.
    all_keys = [r[0] for r in texts_setup.SETUP] + [
        r[0] for r in texts_program.PROGRAM if not isinstance(r, str)]
    for key in all_keys:
        if (key in entries) == (key in mod.missing):
            faults.append(f"{name}: [{key}] {'present' if key in entries else 'missing'}")
    unknown = set(entries) - set(all_keys) - set(HEADER_KEYS)
    if unknown:
        faults.append(f"{name}: unknown keys {sorted(unknown)}")

    # Insertion markers: %1 only in the setup's keys that take an insertion,
    # and in every language the same markers as in the English texts.
    english = {r[0]: r[2] for r in texts_setup.SETUP + texts_setup.DESCRIPTIONS}
    english.update({r[0]: r[2] for r in texts_program.PROGRAM if not isinstance(r, str)})
    with_insertion = {"PreLicence", "OlderFileVer", "InstallDone"}
    for key, value in entries.items():
        text = "\n".join(value)
        markers = sorted(set(MARKER.findall(text)))
        if "%" in MARKER.sub("", text):
            faults.append(f"{name}: [{key}] has a '%' that is no insertion marker")
        if key in modules.SETUP_READS or key in HEADER_KEYS:
            allowed = ["1"] if key in with_insertion else []
            if markers != allowed:
                faults.append(f"{name}: [{key}] has the markers {markers}, expected {allowed}")
        elif key in english and markers != sorted(set(MARKER.findall(english[key]))):
            faults.append(f"{name}: [{key}] has other markers than the English text")
    if mod.lang in ("en", "ru"):
        for key in modules.SETUP_READS:
            if not first(key):
                faults.append(f"{name}: the setup's key [{key}] is missing")
    return faults


LOCALE_LINE = re.compile(r"^(\S.*\S) ([0-9]+) ([A-Z]{3})$")
CHARSET_LINE = re.compile(r"^([A-Z0-9]+_CHARSET)\t([0-9]+)(\t[^\t]+)?$")


def check_codes(data):
    faults = []
    name = "codes.lng"
    raw = split_lines(data, faults, name)
    try:
        lines = [l.decode("ascii") for l in raw]
    except UnicodeDecodeError:
        return faults + [f"{name}: not plain ASCII"]
    if len(lines) != LOCALE_COUNT + 1 + 19:
        return faults + [f"{name}: {len(lines)} lines, expected {LOCALE_COUNT} + 1 + 19"]
    names, lcids = [], set()
    for i, line in enumerate(lines[:LOCALE_COUNT], 1):
        m = LOCALE_LINE.match(line)
        if not m or "  " in line:
            faults.append(f"{name}:{i}: not 'Name LCID ABR': {line!r}")
            continue
        names.append(m.group(1))
        if int(m.group(2)) in lcids:
            faults.append(f"{name}:{i}: locale {m.group(2)} again")
        lcids.add(int(m.group(2)))
    if names != sorted(names):
        faults.append(f"{name}: the locales are not sorted by name")
    for m in modules.MODULES:
        for c in m.langcodes:
            if c not in lcids:
                faults.append(f"{name}: locale {c} of {m.file} is not listed")
    for example in ("English (United States) 1033 ENU", "Russian 1049 RUS",
                    "Russian (Moldova) 2073 RUM", "Belarussian 1059 BEL",
                    "Tatar (Tatarstan) 1092 TAT"):
        if example not in lines:
            faults.append(f"{name}: no line {example!r}")
    if lines[LOCALE_COUNT] != "":
        faults.append(f"{name}:{LOCALE_COUNT + 1}: expected the empty line between the sections")
    values = []
    for i, line in enumerate(lines[LOCALE_COUNT + 1:], LOCALE_COUNT + 2):
        m = CHARSET_LINE.match(line)
        if not m:
            faults.append(f"{name}:{i}: not 'NAME<TAB>value[<TAB>description]': {line!r}")
            continue
        values.append((m.group(1), int(m.group(2))))
    if values and (values[0] != ("ANSI_CHARSET", 0) or values[-1] != ("OEM_CHARSET", 255)):
        faults.append(f"{name}: the character sets do not run from ANSI_CHARSET 0 to OEM_CHARSET 255")
    if [v for _, v in values] != sorted({v for _, v in values}):
        faults.append(f"{name}: the character sets are not in ascending order of value")
    for pair in (("DEFAULT_CHARSET", 1), ("RUSSIAN_CHARSET", 204), ("EASTEUROPE_CHARSET", 238)):
        if pair not in values:
            faults.append(f"{name}: no {pair[0]} {pair[1]}")
    return faults


def generated_files():
    files = {m.file: module_bytes(m) for m in modules.MODULES}
    files["codes.lng"] = codes_bytes()
    return files


def verify(folder):
    faults = []
    owner = {}
    for m in modules.MODULES:
        for c in m.langcodes:
            if c in owner:
                faults.append(f"locale {c} is listed by {owner[c]} and {m.file}")
            owner[c] = m.file
    expected = generated_files()
    for mod in modules.MODULES + (None,):
        file = mod.file if mod else "codes.lng"
        path = os.path.join(folder, file)
        try:
            with open(path, "rb") as f:
                data = f.read()
        except OSError as e:
            faults.append(f"{file}: {e.strerror}")
            continue
        faults += check_module(mod, data) if mod else check_codes(data)
        if data != expected[file]:
            faults.append(f"{file}: differs from what make_modules.py writes (run it again)")
        if mod:
            count = len(re.findall(rb"(?m)^\[", data))
            print(f"{file}: {count} entries, {len(data)} bytes, {mod.codepage}")
        else:
            print("%s: %d lines" % (file, data.count(b"\r\n")))
    for fault in faults:
        print("FAULT " + fault, file=sys.stderr)
    print("%d fault(s)" % len(faults))
    return 1 if faults else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=LANG_DIR, help="folder to write into")
    parser.add_argument("--verify", nargs="?", const=LANG_DIR, metavar="DIR",
                        help="check the files in DIR instead of writing them")
    args = parser.parse_args()
    if args.verify:
        return verify(args.verify)
    os.makedirs(args.out, exist_ok=True)
    for file, data in generated_files().items():
        with open(os.path.join(args.out, file), "wb") as f:
            f.write(data)
        print("wrote " + os.path.join(args.out, file))
    return verify(args.out)


if __name__ == "__main__":
    sys.exit(main())
