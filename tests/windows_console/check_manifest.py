"""The Windows program's application manifest, read as Windows reads it.

check_manifest.py MANIFEST VERSION checks that MANIFEST (the file the build
links into matrix_sum.exe; the test windows_image checks that the program
holds it byte for byte) is well-formed XML and that each entry stands in
the namespace Windows looks in. Windows refuses to start a program whose
manifest it cannot parse ("side-by-side configuration is incorrect"), and
silently skips an entry outside its namespace; Wine does neither, so the
suites under Wine cannot tell. The entries: the program's identity (its
version the four numbers of VERSION's MAJOR.MINOR.PATCH and 0), the
execution level asInvoker without UI access, and every Windows version from
Vista to 11 as supported, by the identifiers Microsoft's documentation of
application manifests gives. --self-test runs the check on altered copies
of MANIFEST and fails unless it refuses each."""
import argparse
import re
import sys
import xml.etree.ElementTree as ElementTree

ASSEMBLY = "{urn:schemas-microsoft-com:asm.v1}"
SECURITY = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"

# Microsoft's identifiers of the Windows versions, as supportedOS takes them.
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


def problems(text, version):
    """What in the manifest `text` Windows would refuse or skip, as a list."""
    try:
        root = ElementTree.fromstring(text.encode("utf-8"))
    except ElementTree.ParseError as error:
        return ["not well-formed XML: {}".format(error)]
    found = []
    if root.tag != ASSEMBLY + "assembly" or root.get("manifestVersion") != "1.0":
        found.append("the root is not an asm.v1 assembly of manifestVersion 1.0")

    identity = root.find(ASSEMBLY + "assemblyIdentity")
    numbers = re.match(r"(\d+)\.(\d+)\.(\d+)", version)
    wanted = {"type": "win32", "name": "matrix_sum", "processorArchitecture": "amd64",
              "version": "{}.{}.{}.0".format(*numbers.groups()) if numbers else None}
    if identity is None:
        found.append("no assemblyIdentity in the asm.v1 namespace")
    else:
        for name, value in wanted.items():
            if identity.get(name) != value:
                found.append("assemblyIdentity {}={!r}, not {!r}".format(
                    name, identity.get(name), value))

    levels = root.findall("{0}trustInfo/{0}security/{0}requestedPrivileges/"
                          "{0}requestedExecutionLevel".format(SECURITY))
    if [(level.get("level"), level.get("uiAccess")) for level in levels] != [("asInvoker",
                                                                              "false")]:
        found.append("not one asm.v3 requestedExecutionLevel asInvoker, uiAccess false")

    supported = [entry.get("Id") for entry in root.findall(
        "{0}compatibility/{0}application/{0}supportedOS".format(COMPATIBILITY))]
    if sorted(supported) != sorted(SUPPORTED_OS):
        missing = [name for key, name in SUPPORTED_OS.items() if key not in supported]
        others = [key for key in supported if key not in SUPPORTED_OS]
        found.append("the compatibility.v1 supportedOS entries lack {} and add {}".format(
            missing, others))
    return found


def self_test(text, version):
    """Every alteration below must be refused, the manifest itself not."""
    alterations = {
        "a tag left open": ("</assembly>", "</assembly"),
        "the execution level": ('level="asInvoker"', 'level="requireAdministrator"'),
        "the security namespace": ("urn:schemas-microsoft-com:asm.v3",
                                   "urn:schemas-microsoft-com:asm.v2x"),
        "the compatibility namespace": ("compatibility.v1", "compatibility.v2"),
        "Windows 10's identifier": ("8e0f7a12-bfb3", "8e0f7a12-bfb4"),
        "the identity's version": ('name="matrix_sum" version="', 'name="matrix_sum" version="9'),
    }
    failures = []
    if problems(text, version):
        failures.append("the manifest itself is refused: {}".format(problems(text, version)))
    for what, (old, new) in alterations.items():
        if old not in text:
            failures.append("{}: '{}' is not in the manifest".format(what, old))
        elif not problems(text.replace(old, new, 1), version):
            failures.append("{} altered, and the manifest still passes".format(what))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("manifest")
    parser.add_argument("version")
    parser.add_argument("--self-test", action="store_true")
    arguments = parser.parse_args()
    with open(arguments.manifest, encoding="utf-8") as file:
        text = file.read()
    found = (self_test if arguments.self_test else problems)(text, arguments.version)
    for problem in found:
        print("{}: {}".format(arguments.manifest, problem), file=sys.stderr)
    if not found:
        print("{}: {}".format(arguments.manifest, "every alteration refused" if arguments.self_test
                              else "the manifest Windows would read"))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
