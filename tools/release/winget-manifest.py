#!/usr/bin/env python3
"""Writes the Windows package manager's manifest (winget, multi-file, schema
1.10.0) for a published setup:

    winget-manifest.py --setup FILE --url URL --out DIR [--id ID]
    winget-manifest.py --check --url URL [--id ID]

Into DIR (made afresh; it must not exist) go four files named after the
package identifier: ID.yaml (the version file), ID.installer.yaml,
ID.locale.en-US.yaml (the default locale) and ID.locale.ru-RU.yaml.

  --setup FILE   the setup exactly as it is published (signed, when it is):
                 its SHA-256 and its architecture are taken from it, and its
                 ProductVersion must be the product's version
  --url URL      where the maintainer publishes FILE (http or https)
  --id ID        the package identifier (default: the publisher's Latin name
                 without blanks, a dot, the product's name: OrvelSoftware.Sylv)
  --check        only check --url and --id, write nothing

Every fact comes from its one home in the tree this script lies in: the
product's identity (state/Product.h), the exit codes (state/ExitCodes.h), the
names, descriptions and the licence agreement of the language modules (the
tables in tools/lang/). What is decided here is only how our facts map onto
the package manager's terms: which of our exit codes answers which of its
responses, the switches, the elevation. Exit status: 0 written (or checked),
1 refused with the reason, 2 bad usage.
"""
import argparse
import hashlib
import importlib.util
import os
import re
import struct
import sys

TREE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MANIFEST_VERSION = "1.10.0"
DEFAULT_LOCALE = "en-US"
# The locales written, each with the column of the language tables it takes.
LOCALES = (("en-US", "en"), ("ru-RU", "ru"))

# The setup's switches (README, "For administrators"). /S is unattended and
# shows nothing at all, so winget's silent-with-progress runs it the same way.
# The log's name comes quoted: winget's <LOGPATH> lies in a profile folder,
# and a user name may hold blanks. /D= must come last on the line (only /S
# may follow it) and is taken to the end of the line unquoted, blanks and all.
SWITCHES = (
    ("Silent", "/S"),
    ("SilentWithProgress", "/S"),
    ("InstallLocation", "/D=<INSTALLPATH>"),
    ("Log", '/LOG="<LOGPATH>"'),
)

# The package manager's response to each of our exit codes (state/ExitCodes.h),
# by the code's name; None where none of its responses says what ours means
# (winget then reports the code itself, and the log says more). A code added
# to ExitCodes.h stops this script until it has its line here.
RESPONSES = {
    "kExitSuccess": None,  # success: winget's own default
    "kExitCancelled": "cancelledByUser",
    "kExitNoRights": None,  # no right to install for all users: no response means that
    "kExitBadCommandLine": "invalidParameter",
    "kExitIncomplete": None,  # files not written: the log names them and why
    "kExitAlreadyRunning": "installInProgress",
    "kExitFaultyLanguage": None,  # the setup's own modules missing or faulty
    # Under the package manager the folder comes from --location (/D=).
    "kExitFolderRefused": "invalidParameter",
    "kExitSystemUnreadable": "systemNotSupported",
    # The setup's payload does not match its digests. The package manager has
    # checked the file's SHA-256 before it runs it, so the file changed after
    # that; none of its responses says so: the code stands as it is.
    "kExitDamagedSetup": None,
}

# The setup's manifest asks for administrator rights (requireAdministrator):
# started by the package manager it raises the system's elevation prompt
# itself.
ELEVATION = "elevatesSelf"

# The licence, in the words of the agreement's first condition (LicenceText).
LICENSE = "Freeware"

ARCHITECTURES = {"i386": "x86", "x86_64": "x64"}

# The rules this script checks on what it is given (the rest is the test's).
ID_PART = r'[^.\s\\/:*?"<>|\x01-\x1f]{1,32}'
ID_PATTERN = re.compile(r"^%s(\.%s){1,7}$" % (ID_PART, ID_PART))
URL_PATTERN = re.compile(r"^[Hh][Tt][Tt][Pp][Ss]?://[^\s\x00-\x1f\x7f]+$")


class Refused(Exception):
    pass


# ---- the facts, read from their homes

def read_text(*parts):
    with open(os.path.join(TREE, *parts), encoding="utf-8") as f:
        return f.read()


def product_identity():
    """The string constants of state/Product.h, by name."""
    text = read_text("state", "Product.h")
    return dict(re.findall(r'^inline constexpr const char\* (k\w+) = "((?:[^"\\]|\\.)*)";', text, re.M))


def exit_codes():
    """(name, number) of each exit code in state/ExitCodes.h, in order."""
    text = read_text("state", "ExitCodes.h")
    body = re.search(r"enum ExitCode : int \{(.*?)\};", text, re.S)
    if not body:
        raise Refused("state/ExitCodes.h: no enum ExitCode")
    codes = re.findall(r"^\s*(kExit\w+)\s*=\s*(\d+)\s*,?", body.group(1), re.M)
    if not codes:
        raise Refused("state/ExitCodes.h: no exit codes")
    return [(name, int(number)) for name, number in codes]


def language_tables():
    """The modules' catalogue and the setup's texts from tools/lang/."""
    folder = os.path.join(TREE, "tools", "lang")
    sys.path.insert(0, folder)
    try:
        import modules
        import texts_setup
    finally:
        sys.path.remove(folder)
    # Each entry: key, description, then the values in the order of LANGS.
    texts = {}
    for entry in texts_setup.DESCRIPTIONS + texts_setup.SETUP:
        texts[entry[0]] = dict(zip(modules.LANGS, entry[2:]))
    names = {m.lang: m.progname for m in modules.MODULES}
    return names, texts


def pe_tools():
    place = importlib.util.spec_from_file_location("pe_info", os.path.join(TREE, "tools", "release", "pe-info.py"))
    module = importlib.util.module_from_spec(place)
    place.loader.exec_module(module)
    return module


def version_string(block, key):
    """A value of the version resource's string table (VS_VERSIONINFO)."""
    wanted = (key + "\0").encode("utf-16-le")
    at = block.find(wanted)
    # The key of a String follows its three WORDs; its value starts at the
    # next 32-bit boundary and holds wValueLength characters with the NUL.
    while at >= 0 and at % 2:
        at = block.find(wanted, at + 1)
    if at < 6:
        return None
    length = int.from_bytes(block[at - 4:at - 2], "little")
    start = (at + len(wanted) + 3) & ~3
    value = block[start:start + 2 * length].decode("utf-16-le")
    return value.split("\0", 1)[0]


def setup_facts(path):
    """SHA-256, architecture and ProductVersion of the published setup."""
    pe = pe_tools()
    try:
        machine = pe.info(path)["machine"]
        version = version_string(pe.resource(path, "16", "1"), "ProductVersion")
    except (OSError, ValueError, KeyError, struct.error) as e:
        raise Refused("%s: not a setup this script can read (%s)" % (path, e))
    if not version:
        raise Refused("%s: its version resource has no ProductVersion" % path)
    if machine not in ARCHITECTURES:
        raise Refused("%s: unknown machine %s" % (path, machine))
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            digest.update(chunk)
    return digest.hexdigest().upper(), ARCHITECTURES[machine], version


def default_identifier(identity):
    publisher = re.sub(r"[^A-Za-z0-9]", "", identity["kPublisherLatin"])
    return publisher + "." + identity["kProductName"]


def check_arguments(url, identifier):
    if not URL_PATTERN.match(url) or len(url) > 2048:
        raise Refused("--url %s: not an http or https address (at most 2048 characters, no blanks)" % url)
    if not ID_PATTERN.match(identifier) or len(identifier) > 128:
        raise Refused("--id %s: not a package identifier (two to eight parts joined by dots, each 1 to 32 "
                      "characters, no blanks or \\ / : * ? \" < > |)" % identifier)


# ---- the manifest

def quoted(text):
    """A YAML double-quoted scalar: printable characters as they are, the
    rest escaped (YAML's escapes are a superset of JSON's)."""
    out = []
    for c in text:
        code = ord(c)
        if c in '"\\':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif code < 0x20 or 0x7F <= code <= 0x9F or code in (0xFEFF, 0x2028, 0x2029) or 0xD800 <= code <= 0xDFFF \
                or code in (0xFFFE, 0xFFFF):
            out.append("\\u%04X" % code)
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def scalar(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    return quoted(value)


def render(node, indent=0):
    """Lines of a mapping: keys plain (the schema's names), strings
    double-quoted, numbers plain; lists of scalars or of mappings, mappings
    nested by two blanks."""
    pad = " " * indent
    lines = []
    for key, value in node:
        if isinstance(value, list) and value and isinstance(value[0], list):
            lines.append("%s%s:" % (pad, key))
            for item in value:
                inner = render(item, indent + 2)
                lines.append(pad + "- " + inner[0][indent + 2:])
                lines.extend(inner[1:])
        elif isinstance(value, list) and value and isinstance(value[0], tuple):
            lines.append("%s%s:" % (pad, key))
            lines.extend(render(value, indent + 2))
        elif isinstance(value, list):
            lines.append("%s%s:" % (pad, key))
            lines.extend("%s- %s" % (pad, scalar(v)) for v in value)
        else:
            lines.append("%s%s: %s" % (pad, key, scalar(value)))
    return lines


def manifests(identifier, url, sha256, architecture, version):
    identity = product_identity()
    names, texts = language_tables()
    if version != identity["kProgVersion"]:
        raise Refused("the setup's ProductVersion is %s, the product's version (state/Product.h) %s"
                      % (version, identity["kProgVersion"]))
    if LICENSE.lower() not in texts["LicenceText"]["en"].lower():
        raise Refused("the Licence Agreement (LicenceText) no longer says %s: change LICENSE here" % LICENSE)
    head = [("PackageIdentifier", identifier), ("PackageVersion", version)]

    codes = exit_codes()
    unknown = sorted(set(RESPONSES) - {name for name, _ in codes})
    undecided = [name for name, _ in codes if name not in RESPONSES]
    if unknown or undecided:
        raise Refused("exit codes of state/ExitCodes.h and RESPONSES differ: %s: decide the package manager's "
                      "response in tools/release/winget-manifest.py" % ", ".join(unknown + undecided))
    expected = [[("InstallerReturnCode", number), ("ReturnResponse", RESPONSES[name])]
                for name, number in codes if number != 0 and RESPONSES[name]]

    # The uninstall entry (system/Registration.cpp): its key is the product's
    # name; DisplayName is the module's [ProgName], Publisher Latin or
    # Cyrillic after the user's language. No DisplayVersion is written there.
    product_code = identity["kProductName"]
    entries = []
    for publisher, lang in (("kPublisherLatin", "en"), ("kPublisherCyrillic", "ru")):
        entries.append([("DisplayName", names[lang]), ("Publisher", identity[publisher]),
                        ("ProductCode", product_code)])

    installer = head + [
        ("Platform", ["Windows.Desktop"]),
        ("InstallerType", "exe"),
        ("Scope", "machine"),
        ("InstallModes", ["interactive", "silent", "silentWithProgress"]),
        ("InstallerSwitches", list(SWITCHES)),
        ("ExpectedReturnCodes", expected),
        # The setup installs over an earlier installation, in its folder.
        ("UpgradeBehavior", "install"),
        ("ProductCode", product_code),
        ("AppsAndFeaturesEntries", entries),
        ("ElevationRequirement", ELEVATION),
        ("Installers", [[("Architecture", architecture), ("InstallerUrl", url), ("InstallerSha256", sha256)]]),
        ("ManifestType", "installer"),
        ("ManifestVersion", MANIFEST_VERSION),
    ]

    def locale(tag, lang, kind):
        # The agreement's label is the second line of the agreement page's
        # title, without its colon; the text is the agreement itself.
        label = texts["PreLicence"][lang].split("\n")[1].rstrip(":").strip()
        fields = head + [("PackageLocale", tag),
                         ("Publisher", identity["kPublisherLatin" if lang == "en" else "kPublisherCyrillic"])]
        if kind == "defaultLocale":
            fields.append(("PublisherUrl", identity["kWebAddress"]))
        fields.append(("PackageName", names[lang]))
        if kind == "defaultLocale":
            fields.append(("License", LICENSE))
        fields += [("ShortDescription", texts["ProgDescr0"][lang]),
                   ("Description", texts["ProgDescr1"][lang]),
                   ("Agreements", [[("AgreementLabel", label), ("Agreement", texts["LicenceText"][lang])]]),
                   ("ManifestType", kind),
                   ("ManifestVersion", MANIFEST_VERSION)]
        return fields

    files = [(identifier + ".yaml", "version", head + [("DefaultLocale", DEFAULT_LOCALE),
                                                       ("ManifestType", "version"),
                                                       ("ManifestVersion", MANIFEST_VERSION)]),
             (identifier + ".installer.yaml", "installer", installer)]
    for tag, lang in LOCALES:
        kind = "defaultLocale" if tag == DEFAULT_LOCALE else "locale"
        files.append(("%s.locale.%s.yaml" % (identifier, tag), kind.lower(), locale(tag, lang, kind)))
    return files


def write(folder, files):
    os.mkdir(folder)
    for name, schema, fields in files:
        text = ("# Written by tools/release/winget-manifest.py for the published setup.\n"
                "# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json\n\n"
                % (schema, MANIFEST_VERSION)) + "\n".join(render(fields)) + "\n"
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


def main(argv):
    parser = argparse.ArgumentParser(
        usage="%(prog)s --setup FILE --url URL --out DIR [--id ID] | --check --url URL [--id ID]",
        description=__doc__.split("\n\n", 1)[1], formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--setup")
    parser.add_argument("--url", required=True)
    parser.add_argument("--out")
    parser.add_argument("--id")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args(argv)
    if not args.check and (not args.setup or not args.out):
        parser.error("--setup and --out are needed unless --check")
    try:
        identifier = args.id if args.id is not None else default_identifier(product_identity())
        check_arguments(args.url, identifier)
        if args.check:
            return 0
        if os.path.lexists(args.out):
            raise Refused("%s exists already" % args.out)
        sha256, architecture, version = setup_facts(args.setup)
        write(args.out, manifests(identifier, args.url, sha256, architecture, version))
    except Refused as e:
        print("winget-manifest: %s" % e, file=sys.stderr)
        return 1
    print("%s %s" % (identifier, version))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
