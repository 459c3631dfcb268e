#!/usr/bin/env python3
"""The package manager's manifest of a release, held to the manifest schema.

    winget-manifest-test.py BUILD               write the manifest for BUILD's setup with
                                                tools/release/winget-manifest.py and check it;
                                                the generator's refusals; the quoting of texts
    winget-manifest-test.py check DIR SETUP URL  check the manifest folder DIR written for
                                                the published SETUP at URL (release-test.sh)

The rules are those of the Windows package manager's manifest schema 1.10.0
(winget-cli, schemas/JSON/manifests/v1.10.0: manifest.version,
manifest.installer, manifest.defaultLocale and manifest.locale, each
1.10.0.json), written down below for every field the release writes: the
required fields, types, patterns, enumerations, lengths and list sizes. A
field not in these tables is a fault too: the tables are to grow with what
the generator writes. The files are read by a strict reader of the YAML the
generator writes (and, where Python's yaml module is installed, by it too,
which must read the same). Exit status 0 when every check holds.
"""
import hashlib
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
GENERATOR = os.path.join(ROOT, "tools", "release", "winget-manifest.py")

# ---- the schema's rules (1.10.0), per field

def string(min_length=None, max_length=None, pattern=None):
    return {"type": "string", "minLength": min_length, "maxLength": max_length, "pattern": pattern}


def enum(*values):
    return {"type": "string", "enum": values}


def array(items, max_items, unique=False, min_items=0):
    return {"type": "array", "items": items, "maxItems": max_items, "uniqueItems": unique, "minItems": min_items}


def mapping(properties, required=()):
    return {"type": "object", "properties": properties, "required": tuple(required)}


IDENTIFIER = string(max_length=128, pattern=r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}'
                                            r'(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$')
VERSION = string(max_length=128, pattern=r'^[^\\/:\*\?"<>\|\x01-\x1f]+$')
LOCALE = string(max_length=20, pattern=r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$")
URL = string(max_length=2048, pattern=r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$")
_U16 = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
MANIFEST_VERSION = string(pattern=r"^%s(\.%s){2}$" % (_U16, _U16))
SHA256 = string(pattern=r"^[A-Fa-f0-9]{64}$")
RETURN_CODE = {"type": "integer", "minimum": -2147483648, "maximum": 4294967295, "not": (0,)}
SWITCH = string(1, 512)
PRODUCT_CODE = string(1, 255)
INSTALLER_TYPE = enum("msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable",
                      "advinstExe", "advinstMsi")
AGREEMENT = mapping({"AgreementLabel": string(1, 100), "Agreement": string(1, 10000), "AgreementUrl": URL})

INSTALLER_FIELDS = {
    "Platform": array(enum("Windows.Desktop", "Windows.Universal"), 2, unique=True),
    "InstallerType": INSTALLER_TYPE,
    "Scope": enum("user", "machine"),
    "InstallModes": array(enum("interactive", "silent", "silentWithProgress"), 3, unique=True),
    "InstallerSwitches": mapping({"Silent": SWITCH, "SilentWithProgress": SWITCH, "Interactive": SWITCH,
                                  "InstallLocation": SWITCH, "Log": SWITCH, "Upgrade": SWITCH,
                                  "Custom": string(1, 2048), "Repair": SWITCH}),
    "ExpectedReturnCodes": array(mapping({
        "InstallerReturnCode": RETURN_CODE,
        "ReturnResponse": enum("packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
                               "missingDependency", "diskFull", "insufficientMemory", "invalidParameter",
                               "noNetwork", "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall",
                               "rebootInitiated", "cancelledByUser", "alreadyInstalled", "downgrade",
                               "blockedByPolicy", "systemNotSupported", "custom"),
        "ReturnResponseUrl": URL}, required=("InstallerReturnCode", "ReturnResponse")), 128),
    "UpgradeBehavior": enum("install", "uninstallPrevious", "deny"),
    "ProductCode": PRODUCT_CODE,
    "AppsAndFeaturesEntries": array(mapping({
        "DisplayName": string(1, 256), "Publisher": string(1, 256), "DisplayVersion": string(1, 128),
        "ProductCode": PRODUCT_CODE, "UpgradeCode": PRODUCT_CODE, "InstallerType": INSTALLER_TYPE}),
        128, unique=True),
    "ElevationRequirement": enum("elevationRequired", "elevationProhibited", "elevatesSelf"),
}
INSTALLER = dict(INSTALLER_FIELDS, Architecture=enum("x86", "x64", "arm", "arm64", "neutral"),
                 InstallerUrl=URL, InstallerSha256=SHA256)

LOCALE_FIELDS = {
    "PackageIdentifier": IDENTIFIER, "PackageVersion": VERSION, "PackageLocale": LOCALE,
    "Publisher": string(2, 256), "PublisherUrl": URL, "PublisherSupportUrl": URL, "PrivacyUrl": URL,
    "Author": string(2, 256), "PackageName": string(2, 256), "PackageUrl": URL, "License": string(3, 512),
    "LicenseUrl": URL, "Copyright": string(3, 512), "CopyrightUrl": URL, "ShortDescription": string(3, 256),
    "Description": string(3, 10000), "Moniker": string(1, 40), "Tags": array(string(1, 40), 16, unique=True),
    "Agreements": array(AGREEMENT, 128), "ReleaseNotes": string(1, 10000), "ReleaseNotesUrl": URL,
    "InstallationNotes": string(1, 10000),
}

SCHEMAS = {
    "version": mapping({"PackageIdentifier": IDENTIFIER, "PackageVersion": VERSION, "DefaultLocale": LOCALE,
                        "ManifestType": enum("version"), "ManifestVersion": MANIFEST_VERSION},
                       required=("PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType",
                                 "ManifestVersion")),
    "installer": mapping(dict(INSTALLER_FIELDS, PackageIdentifier=IDENTIFIER, PackageVersion=VERSION,
                              Installers=array(mapping(INSTALLER, required=("Architecture", "InstallerUrl",
                                                                            "InstallerSha256")),
                                               1024, min_items=1),
                              ManifestType=enum("installer"), ManifestVersion=MANIFEST_VERSION),
                         required=("PackageIdentifier", "PackageVersion", "Installers", "ManifestType",
                                   "ManifestVersion")),
    "defaultLocale": mapping(dict(LOCALE_FIELDS, ManifestType=enum("defaultLocale"),
                                  ManifestVersion=MANIFEST_VERSION),
                             required=("PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher",
                                       "PackageName", "License", "ShortDescription", "ManifestType",
                                       "ManifestVersion")),
    # The other locales: no Moniker, and only the identity required.
    "locale": mapping(dict({k: v for k, v in LOCALE_FIELDS.items() if k != "Moniker"}, ManifestType=enum("locale"),
                           ManifestVersion=MANIFEST_VERSION),
                      required=("PackageIdentifier", "PackageVersion", "PackageLocale", "ManifestType",
                                "ManifestVersion")),
}


def matches(pattern, text):
    # The schema's patterns are ECMAScript's: "$" is the end of the text,
    # not also the place before a final line end as in Python.
    if pattern.endswith("$"):
        pattern = pattern[:-1] + r"\Z"
    return re.search(pattern, text) is not None


def validate(value, rule, where):
    """The faults of value against rule, as "where: what" lines."""
    kind = rule["type"]
    if kind == "object":
        if not isinstance(value, dict):
            return ["%s: not a mapping" % where]
        faults = ["%s: %s is required" % (where, k) for k in rule["required"] if k not in value]
        for key, item in value.items():
            if key not in rule["properties"]:
                faults.append("%s.%s: no such field in the schema" % (where, key))
            else:
                faults += validate(item, rule["properties"][key], "%s.%s" % (where, key))
        return faults
    if kind == "array":
        if not isinstance(value, list):
            return ["%s: not a list" % where]
        faults = []
        if not rule["minItems"] <= len(value) <= rule["maxItems"]:
            faults.append("%s: %d items, %d to %d allowed" % (where, len(value), rule["minItems"], rule["maxItems"]))
        if rule["uniqueItems"] and len({repr(v) for v in value}) != len(value):
            faults.append("%s: items repeat" % where)
        for i, item in enumerate(value):
            faults += validate(item, rule["items"], "%s[%d]" % (where, i))
        return faults
    if kind == "integer":
        if not isinstance(value, int) or isinstance(value, bool):
            return ["%s: not an integer" % where]
        if not rule["minimum"] <= value <= rule["maximum"] or value in rule["not"]:
            return ["%s: %d out of range" % (where, value)]
        return []
    if not isinstance(value, str):
        return ["%s: not a string" % where]
    if "enum" in rule:
        return [] if value in rule["enum"] else ["%s: %r is none of %s" % (where, value, ", ".join(rule["enum"]))]
    faults = []
    if rule["minLength"] is not None and len(value) < rule["minLength"]:
        faults.append("%s: shorter than %d" % (where, rule["minLength"]))
    if rule["maxLength"] is not None and len(value) > rule["maxLength"]:
        faults.append("%s: %d characters, at most %d" % (where, len(value), rule["maxLength"]))
    if rule["pattern"] and not matches(rule["pattern"], value):
        faults.append("%s: %r does not match %s" % (where, value, rule["pattern"]))
    return faults


# ---- a strict reader of the YAML the generator writes: a mapping of plain
# keys; values double-quoted strings, integers, or nested by two blanks:
# mappings, lists of such scalars or of mappings ("- Key: ...").

class Malformed(Exception):
    pass


ESCAPES = {'"': '"', "\\": "\\", "n": "\n", "t": "\t"}


def read_scalar(text, where):
    if re.fullmatch(r"-?(0|[1-9][0-9]*)", text):
        return int(text)
    if not (len(text) >= 2 and text[0] == '"' and text[-1] == '"'):
        raise Malformed("%s: %r is no double-quoted string or integer" % (where, text))
    out, i, body = [], 0, text[1:-1]
    while i < len(body):
        c = body[i]
        if c == '"':
            raise Malformed("%s: a bare quote inside %r" % (where, text))
        if c != "\\":
            if ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F:
                raise Malformed("%s: a control character inside %r" % (where, text))
            out.append(c)
            i += 1
            continue
        e = body[i + 1:i + 2]
        if e in ESCAPES:
            out.append(ESCAPES[e])
            i += 2
        elif e == "u" and re.fullmatch(r"[0-9A-Fa-f]{4}", body[i + 2:i + 6]):
            out.append(chr(int(body[i + 2:i + 6], 16)))
            i += 6
        else:
            raise Malformed("%s: unknown escape in %r" % (where, text))
    return "".join(out)


def read_yaml(text, name):
    lines = []
    for number, line in enumerate(text.split("\n"), 1):
        if line == "" or line.startswith("#"):
            continue
        indent = len(line) - len(line.lstrip(" "))
        if indent % 2 or line != line.rstrip() or "\t" in line[:indent + 1]:
            raise Malformed("%s:%d: indentation or trailing blanks" % (name, number))
        lines.append((indent, line[indent:], "%s:%d" % (name, number)))
    if not text.endswith("\n") or "\r" in text:
        raise Malformed("%s: lines must end in LF, the last one too" % name)

    position = 0

    def at(indent, item):
        """Whether the next line is at indent and a list item (or a key)."""
        return (position < len(lines) and lines[position][0] == indent
                and lines[position][1].startswith("- ") == item)

    def sequence(indent):
        nonlocal position
        result = []
        while at(indent, True):
            _, content, where = lines[position]
            item = content[2:]
            if re.match(r"[A-Za-z0-9]+:( |$)", item):
                # A mapping in a list: its first key on the dash's line.
                lines[position] = (indent + 2, item, where)
                result.append(mapping_block(indent + 2))
            else:
                result.append(read_scalar(item, where))
                position += 1
        return result

    def mapping_block(indent):
        nonlocal position
        result = {}
        while at(indent, False):
            _, content, where = lines[position]
            m = re.fullmatch(r"([A-Za-z0-9]+):(?: (.*))?", content)
            if not m:
                raise Malformed("%s: not a key line: %r" % (where, content))
            if m.group(1) in result:
                raise Malformed("%s: %s twice" % (where, m.group(1)))
            position += 1
            if m.group(2) is not None:
                result[m.group(1)] = read_scalar(m.group(2), where)
            elif at(indent, True):  # a list at its key's indentation
                result[m.group(1)] = sequence(indent)
            elif at(indent + 2, True):
                result[m.group(1)] = sequence(indent + 2)
            elif at(indent + 2, False):
                result[m.group(1)] = mapping_block(indent + 2)
            else:
                raise Malformed("%s: %s has no value" % (where, m.group(1)))
        return result

    document = mapping_block(0)
    if position != len(lines):
        raise Malformed("%s: unexpected indentation or a list item among keys" % lines[position][2])
    return document


def load(path):
    with open(path, "rb") as f:
        raw = f.read()
    text = raw.decode("utf-8")  # strict: a byte that is no UTF-8 fails here
    document = read_yaml(text, os.path.basename(path))
    try:
        import yaml
    except ImportError:
        yaml = None
    if yaml is not None and yaml.safe_load(text) != document:
        raise Malformed("%s: a YAML parser reads it otherwise" % os.path.basename(path))
    return document


# ---- the checks

def exit_codes():
    with open(os.path.join(ROOT, "state", "ExitCodes.h"), encoding="utf-8") as f:
        return {int(n) for n in re.findall(r"^\s*kExit\w+\s*=\s*(\d+)", f.read(), re.M)}


def product_name():
    with open(os.path.join(ROOT, "state", "Product.h"), encoding="utf-8") as f:
        return re.search(r'kProductName = "([^"]*)"', f.read()).group(1)


def check_manifest(folder, setup, url):
    """The faults of the manifest in folder, written for setup at url."""
    faults = []
    names = sorted(os.listdir(folder))
    versions = [n for n in names if re.fullmatch(r"[^/]+\.yaml", n) and ".installer." not in n
                and ".locale." not in n]
    if len(versions) != 1:
        return ["%s: no one version file among %s" % (folder, names)]
    identifier = versions[0][:-len(".yaml")]
    expected = {identifier + s for s in (".yaml", ".installer.yaml", ".locale.en-US.yaml", ".locale.ru-RU.yaml")}
    if set(names) != expected:
        return ["%s holds %s, not %s" % (folder, names, sorted(expected))]
    documents = {}
    for name in names:
        try:
            documents[name] = load(os.path.join(folder, name))
        except (Malformed, UnicodeDecodeError) as e:
            faults.append(str(e))
    if faults:
        return faults
    kinds = {identifier + ".yaml": "version", identifier + ".installer.yaml": "installer",
             identifier + ".locale.en-US.yaml": "defaultLocale", identifier + ".locale.ru-RU.yaml": "locale"}
    for name, document in documents.items():
        faults += validate(document, SCHEMAS[kinds[name]], name)
        if document.get("ManifestType") != kinds[name]:
            faults.append("%s: ManifestType %r" % (name, document.get("ManifestType")))
        if document.get("ManifestVersion") != "1.10.0":
            faults.append("%s: ManifestVersion %r" % (name, document.get("ManifestVersion")))
        if (document.get("PackageIdentifier"), document.get("PackageVersion")) != \
                (identifier, documents[identifier + ".yaml"].get("PackageVersion")):
            faults.append("%s: another identifier or version than %s.yaml's" % (name, identifier))
    if faults:
        return faults

    version = documents[identifier + ".yaml"]
    installer = documents[identifier + ".installer.yaml"]
    locales = [documents[identifier + ".locale.%s.yaml" % tag] for tag in ("en-US", "ru-RU")]
    if version["DefaultLocale"] != "en-US" or [d["PackageLocale"] for d in locales] != ["en-US", "ru-RU"]:
        faults.append("the locales are not en-US (default) and ru-RU")
    (entry,) = installer["Installers"]
    with open(setup, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    if entry["InstallerSha256"].lower() != digest:
        faults.append("InstallerSha256 %s is not the SHA-256 of %s (%s)" % (entry["InstallerSha256"], setup, digest))
    if entry["InstallerUrl"] != url:
        faults.append("InstallerUrl %r, not %r" % (entry["InstallerUrl"], url))
    switches = installer["InstallerSwitches"]
    # The setup's rules: /S for an unattended run, /D= last on the line and
    # read to its end, the log's name quoted (winget's may hold blanks).
    if switches.get("Silent") != "/S" or switches.get("SilentWithProgress") != "/S":
        faults.append("the unattended switches are not /S: %r" % switches)
    if not switches.get("InstallLocation", "").endswith("/D=<INSTALLPATH>"):
        faults.append("InstallLocation %r does not end in /D=<INSTALLPATH>" % switches.get("InstallLocation"))
    if '"<LOGPATH>"' not in switches.get("Log", ""):
        faults.append("Log %r does not quote <LOGPATH>" % switches.get("Log"))
    codes = [c["InstallerReturnCode"] for c in installer.get("ExpectedReturnCodes", [])]
    if len(set(codes)) != len(codes) or not set(codes) <= exit_codes() - {0}:
        faults.append("ExpectedReturnCodes %s: not distinct exit codes of state/ExitCodes.h" % codes)
    for arp in installer["AppsAndFeaturesEntries"]:
        if arp.get("ProductCode") != product_name():
            faults.append("an AppsAndFeaturesEntries item names another key than the uninstall entry's: %r" % arp)
    return faults


def generate(args, out):
    return subprocess.run([sys.executable, GENERATOR] + args + ["--out", out],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)


def main(argv):
    if argv[:1] == ["check"] and len(argv) == 4:
        faults = check_manifest(*argv[1:])
        for fault in faults:
            print("FAIL  %s" % fault)
        print("%s: %s" % (argv[1], "%d fault(s)" % len(faults) if faults else "the manifest holds"))
        return 1 if faults else 0
    if len(argv) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    setup = os.path.join(argv[0], "setup", "sylvsetup.exe")
    if not os.path.isfile(setup):
        print("no %s: build the setup first" % setup)
        return 1
    failures = 0

    def report(ok, what):
        nonlocal failures
        print("%s  %s" % ("ok  " if ok else "FAIL", what))
        failures += 0 if ok else 1

    place = importlib.util.spec_from_file_location("winget_manifest", GENERATOR)
    generator = importlib.util.module_from_spec(place)
    place.loader.exec_module(generator)
    work = tempfile.mkdtemp(prefix="winget-manifest-test.")
    try:
        url = "https://downloads.orvel.example/sylv/2.6.9a.119/sylvsetup.exe"
        for extra, name in (([], "the default identifier"), (["--id", "Orvel.Nature.Sylv"], "an identifier given")):
            out = os.path.join(work, "m%d" % len(extra))
            run = generate(["--setup", setup, "--url", url] + extra, out)
            if run.returncode != 0:
                report(False, "%s: the generator failed: %s" % (name, run.stderr.strip()))
                continue
            faults = check_manifest(out, setup, url)
            for fault in faults:
                print("      " + fault)
            report(not faults, "%s: the four files hold to the schema, the SHA-256 is the setup's" % name)
            if extra:
                report(os.path.exists(os.path.join(out, "Orvel.Nature.Sylv.installer.yaml")),
                       "the files are named after the identifier given")

        # The checks find faults: one change to a good manifest each.
        good = os.path.join(work, "m0")
        sha = generator.setup_facts(setup)[0]
        changes = [
            ("installer", sha, sha[:-1] + ("0" if sha[-1] != "0" else "1"), "is not the SHA-256"),
            ("installer", 'Scope: "machine"', 'Scope: "global"', "is none of"),
            ("installer", "InstallerReturnCode: 1\n", "InstallerReturnCode: 0\n", "out of range"),
            ("installer", "ProductCode: ", "Productcode: ", "no such field"),
            ("installer", 'InstallLocation: "/D=<INSTALLPATH>"', 'InstallLocation: "/D=<INSTALLPATH> /LOG=x"',
             "does not end in /D=<INSTALLPATH>"),
            ("version", 'PackageVersion: "2.6.9a.119"', 'PackageVersion: "2.6.9a/119"', "does not match"),
            ("locale.en-US", 'License: "Freeware"\n', "", "License is required"),
            ("locale.en-US", 'Publisher: "Orvel Software"', "Publisher: Orvel Software", "no double-quoted"),
            ("locale.ru-RU", "ShortDescription: ", 'ShortDescription: "ab"\nDescription2: ', "shorter than 3"),
        ]
        for number, (kind, old, new, fault) in enumerate(changes):
            changed = os.path.join(work, "changed%d" % number)
            shutil.copytree(good, changed)
            name = os.path.join(changed, "OrvelSoftware.Sylv.%s.yaml" % kind if kind != "version"
                                else "OrvelSoftware.Sylv.yaml")
            with open(name, encoding="utf-8") as f:
                text = f.read()
            with open(name, "w", encoding="utf-8") as f:
                f.write(text.replace(old, new, 1))
            found = check_manifest(changed, setup, url)
            report(old in text and any(fault in f for f in found),
                   "a fault is found: %s -> %s (%s)" % (old.strip()[:40], new.strip()[:40], "; ".join(found)[:150]))

        # A setup of another version than the product's (the first digit of
        # the text in its own version resource changed: the carried programs
        # have theirs too), and a file that is no setup.
        with open(setup, "rb") as f:
            data = f.read()
        block = generator.pe_tools().resource(setup, "16", "1")
        key = "ProductVersion\0".encode("utf-16-le")
        start = data.find(block)
        start += (block.find(key) + len(key) + 3) & ~3
        other = os.path.join(work, "other-version.exe")
        with open(other, "wb") as f:
            f.write(data[:start] + "0".encode("utf-16-le") + data[start + 2:])
        not_pe = os.path.join(work, "not-a-setup.exe")
        with open(not_pe, "wb") as f:
            f.write(b"MZ nothing more")
        os.mkdir(os.path.join(work, "taken"))
        refusals = [
            ("an ftp address", ["--setup", setup, "--url", "ftp://x.example/sylvsetup.exe"], "not an http"),
            ("an address with a blank", ["--setup", setup, "--url", "https://x.example/a b.exe"], "not an http"),
            ("an identifier of one part", ["--setup", setup, "--url", url, "--id", "Sylv"], "not a package identifier"),
            ("an identifier with a blank", ["--setup", setup, "--url", url, "--id", "Orvel Software.Sylv"],
             "not a package identifier"),
            ("an identifier part of 33 characters", ["--setup", setup, "--url", url, "--id", "O" * 33 + ".Sylv"],
             "not a package identifier"),
            ("a setup of another version", ["--setup", other, "--url", url], "ProductVersion is 0"),
            ("a file that is no setup", ["--setup", not_pe, "--url", url], "not a setup"),
        ]
        for number, (what, args, message) in enumerate(refusals):
            out = os.path.join(work, "refused%d" % number)
            run = generate(args, out)
            report(run.returncode == 1 and message in run.stderr and not os.path.exists(out),
                   "refused: %s (%s)" % (what, run.stderr.strip() or "not refused"))
        run = generate(["--setup", setup, "--url", url], os.path.join(work, "taken"))
        report(run.returncode == 1 and "exists already" in run.stderr and not os.listdir(os.path.join(work, "taken")),
               "refused: an output folder that exists")

        # Texts as the tables may one day hold them come back as they went in.
        texts = ['say "yes"', "back\\slash", "two\nlines\n", "tab\there", ": colon # hash", "- dash", "yes",
                 "null", "~", "'single'", " blanks ", "", "\x7f\x85\u2028\ufeff", "Сильв — «звуки»", "%1 & *a",
                 "\x01\x1f"]
        wrong = []
        for text in texts:
            line = "K: %s\n" % generator.quoted(text)
            try:
                if read_yaml(line, "quoting") != {"K": text}:
                    wrong.append(text)
            except Malformed:
                wrong.append(text)
            try:
                import yaml
                if yaml.safe_load(line) != {"K": text}:
                    wrong.append(text)
            except ImportError:
                pass
        report(not wrong, "texts with quotes, escapes, line ends and YAML's words read back as written %s"
               % (wrong or ""))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d check(s) failed" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
