"""The prerequisites, written once in doc/prerequisites.txt, and where they are told.

check_prerequisites.py ROOT checks that the Prerequisites table of
ROOT/doc/development.md (the table after its line MARKER) is the one made
from the rows of ROOT/doc/prerequisites.txt, and that the README's two
apt-get lines name the first row's packages followed by those of the
`program` row and of the `default` row. --write ROOT writes the table again
from the rows. --self-test runs the check on altered copies of a small tree
and fails unless it finds each alteration."""
import argparse
import os
import re
import sys

MARKER = "<!-- made from doc/prerequisites.txt (docs.prerequisites checks it) -->"
HEADER = "| workflow | Debian packages it needs |\n|---|---|\n"


def read_rows(text):
    """The rows as (first cell, [packages], note)."""
    rows = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = [field.strip() for field in line.split("|", 2)]
        if len(fields) != 3 or not fields[0] or not fields[1].split():
            raise ValueError("prerequisites line {}: not 'cell | packages | note': {!r}".format(
                number, line))
        rows.append((fields[0], fields[1].split(), fields[2]))
    if not rows:
        raise ValueError("prerequisites: no rows")
    return rows


def make_table(rows):
    lines = ["| {} | `{}`{} |".format(cell, " ".join(packages), "; " + note if note else "")
             for cell, packages, note in rows]
    return HEADER + "\n".join(lines) + "\n"


def table_span(guide):
    """Where the table after MARKER begins and ends in the guide's text."""
    at = guide.find(MARKER + "\n")
    if at == -1:
        return None
    start = at + len(MARKER) + 1
    end = guide.find("\n\n", start)
    return start, (len(guide) if end == -1 else end + 1)


def row_packages(rows, cell_start):
    for cell, packages, _ in rows:
        if cell.startswith(cell_start):
            return packages
    return None


def problems(prerequisites, guide, readme):
    try:
        rows = read_rows(prerequisites)
    except ValueError as error:
        return [str(error)]
    found = []
    span = table_span(guide)
    if span is None:
        found.append("doc/development.md has no line {}".format(MARKER))
    elif guide[span[0]:span[1]] != make_table(rows):
        found.append("doc/development.md's Prerequisites table is not the one made from "
                     "doc/prerequisites.txt (write it again with --write):\n" + make_table(rows))
    apt_lines = re.findall(r"^sudo apt-get install (.*)$", readme, re.MULTILINE)
    for index, cell in enumerate(["`program`", "`default`"]):
        packages = row_packages(rows, cell)
        if packages is None:
            found.append("doc/prerequisites.txt has no row {}".format(cell))
            continue
        expected = rows[0][1] + packages
        if index >= len(apt_lines):
            found.append("README.md has no apt-get line for the {} row".format(cell))
        elif apt_lines[index].split() != expected:
            found.append("README.md's apt-get line {} names {}, and doc/prerequisites.txt {}".format(
                index + 1, apt_lines[index], " ".join(expected)))
    return found


def read(root, name):
    with open(os.path.join(root, name), encoding="utf-8") as source:
        return source.read()


def self_test():
    prerequisites = ("# a comment\nevery workflow | cmake ninja-build | the tools\n"
                     "`program` | g++ |\n`default` | g++ libgtest-dev | tests\n")
    guide = "## Prerequisites\n\n{}\n{}\nAfter.\n".format(MARKER, make_table(read_rows(prerequisites)))
    readme = ("```sh\nsudo apt-get install cmake ninja-build g++\n```\n\n"
              "```sh\nsudo apt-get install cmake ninja-build g++ libgtest-dev\n```\n")
    # alteration | prerequisites, guide, readme altered
    cases = [
        ("none", prerequisites, guide, readme, False),
        ("a package the table lacks", prerequisites.replace("g++ libgtest-dev", "g++ libgtest-dev time"),
         guide, readme, True),
        ("a row the table lacks", prerequisites + "`bench` | valgrind |\n", guide, readme, True),
        ("a note the table lacks", prerequisites.replace("| tests", "| the tests"), guide, readme, True),
        ("no marker", prerequisites, guide.replace(MARKER, ""), readme, True),
        ("the program's line naming too much", prerequisites, guide,
         readme.replace("ninja-build g++\n", "ninja-build g++ python3\n"), True),
        ("the default's line naming too little", prerequisites, guide,
         readme.replace(" libgtest-dev", ""), True),
        ("one apt-get line", prerequisites, guide, readme.split("\n\n")[0], True),
        ("no program row", prerequisites.replace("`program`", "`programs`"), guide, readme, True),
        ("a line without its fields", prerequisites + "`asan` g++\n", guide, readme, True),
    ]
    failures = 0
    for name, text, guide_text, readme_text, should_fail in cases:
        found = problems(text, guide_text, readme_text)
        if bool(found) != should_fail:
            failures += 1
            print("self-test {}: {}".format(name, found or "nothing found, expected a problem"))
    print("self-test: {}".format("fails" if failures else "passes"))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root", nargs="?", help="the source tree")
    parser.add_argument("--write", action="store_true", help="write the guide's table again")
    parser.add_argument("--self-test", action="store_true")
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test()
    if not arguments.root:
        parser.error("the source tree is needed")
    prerequisites = read(arguments.root, "doc/prerequisites.txt")
    guide = read(arguments.root, "doc/development.md")
    if arguments.write:
        span = table_span(guide)
        if span is None:
            print("doc/development.md has no line {}".format(MARKER))
            return 1
        guide = guide[:span[0]] + make_table(read_rows(prerequisites)) + guide[span[1]:]
        with open(os.path.join(arguments.root, "doc/development.md"), "w", encoding="utf-8") as out:
            out.write(guide)
    found = problems(prerequisites, guide, read(arguments.root, "README.md"))
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
