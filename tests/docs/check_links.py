#!/usr/bin/env python3
"""Checks that every relative link and anchor in the Markdown files works.

    check_links.py ROOT         every *.md file under ROOT (build trees and
                                .git left out), found afresh on each run
    check_links.py --self-test  the checker against its table of cases

A link is an inline link or image, [text](target) or ![alt](target), a
reference definition, [name]: target, or an HTML href or src attribute.
Targets with a scheme (http:, https:, mailto:...) or starting with // are
left alone: the check needs no network. Any other target must name a file
or folder that exists inside ROOT (relative to the linking file, or to ROOT
when it starts with /), and a #fragment on a Markdown file (or alone, for
the linking file) must be the anchor of one of its headings, made as GitHub
makes it: the heading's text in lower case, spaces turned into hyphens,
every character but letters, digits, _ and - dropped, and -1, -2... added
to the second, third... heading with the same anchor. HTML name and id
attributes count as anchors too. Fragments on other files (GitHub's #L10
line anchors) are not checked. Nothing inside fenced code blocks or code
spans is a link or a heading.

Each broken link is printed as FILE:LINE: TARGET: REASON; the exit status is
1 when there is one, 0 otherwise.
"""

import os
import re
import sys
import tempfile
import unicodedata
import urllib.parse

MARKDOWN_SUFFIXES = (".md", ".markdown")

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
ATX_HEADING = re.compile(r"^ {0,3}(#{1,6})(?:[ \t]+(.*?))?(?:[ \t]+#+)?[ \t]*$")
SETEXT_UNDERLINE = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
# A line that cannot be the text of a setext heading: a list item, a table
# row, a quote, an ATX heading or a thematic break.
NOT_PARAGRAPH = re.compile(r"^ {0,3}([-+*>|#]|\d+[.)]( |$))")
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.DOTALL)
INLINE_LINK = re.compile(
    r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]"  # the text, one level of brackets inside
    r"\(\s*(<[^>\n]*>|[^\s()]+(?:\([^\s()]*\)[^\s()]*)*)"  # the target
    r"(?:\s+(?:\"[^\"]*\"|'[^']*'|\([^)]*\)))?\s*\)"  # an optional title
)
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:[ \t]*(<[^>\n]*>|\S+)", re.MULTILINE)
HTML_LINK = re.compile(r"<[a-zA-Z][^>]*?\s(?:href|src)\s*=\s*[\"']([^\"']*)[\"']")
HTML_ANCHOR = re.compile(r"<[a-zA-Z][^>]*?\s(?:name|id)\s*=\s*[\"']([^\"']*)[\"']")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def blank_code(text):
    """The text with fenced code blocks and code spans blanked out (each
    character but newlines made a space), so that offsets and line numbers
    still hold, and the lines of fenced code kept apart for the headings."""
    lines = text.split("\n")
    in_fence = None
    fenced = [False] * len(lines)
    for number, line in enumerate(lines):
        match = FENCE.match(line)
        if in_fence is None and match:
            in_fence = match.group(1)
            fenced[number] = True
        elif in_fence is not None:
            fenced[number] = True
            if (
                match
                and match.group(1)[0] == in_fence[0]
                and len(match.group(1)) >= len(in_fence)
                and line.strip() == match.group(1)
            ):
                in_fence = None
    kept = "\n".join(" " * len(line) if fenced[n] else line for n, line in enumerate(lines))
    without_spans = CODE_SPAN.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), kept)
    return without_spans, fenced


def heading_text(raw):
    """A heading's text as GitHub renders it: links and images by their
    text, code spans by their content, emphasis and HTML tags dropped."""
    text = re.sub(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\([^)]*\)", r"\1", raw)
    text = re.sub(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\[[^\]]*\]", r"\1", text)
    text = re.sub(r"<[^>]+>", "", text)
    text = re.sub(r"(`+)(.+?)\1", r"\2", text)
    # Emphasis delimiters: * anywhere, _ only at the edge of a word (an _
    # inside one, as in matrix_sum, is text).
    text = text.replace("*", "")
    text = re.sub(r"(?<![^\W_])_+|_+(?![^\W_])", "", text)
    return text.strip()


def slug(text):
    """GitHub's anchor for a heading's rendered text, before duplicates."""
    kept = []
    for character in text.lower():
        category = unicodedata.category(character)
        if category[0] in "LMN" or category == "Pc" or character in " -":
            kept.append(character)
    return "".join(kept).replace(" ", "-")


def anchors_of(text):
    """Every anchor of a Markdown text: its headings' slugs, duplicates
    numbered as GitHub numbers them, and its HTML name and id attributes."""
    blanked, fenced = blank_code(text)
    lines = text.split("\n")
    headings = []
    for number, line in enumerate(lines):
        if fenced[number]:
            continue
        match = ATX_HEADING.match(line)
        if match:
            headings.append(match.group(2) or "")
            continue
        underline = SETEXT_UNDERLINE.match(line)
        if underline and number > 0 and not fenced[number - 1]:
            previous = lines[number - 1]
            if previous.strip() and not NOT_PARAGRAPH.match(previous):
                headings.append(previous.strip())
    anchors = set()
    for heading in headings:
        base = slug(heading_text(heading))
        anchor = base
        count = 0
        while anchor in anchors:
            count += 1
            anchor = f"{base}-{count}"
        anchors.add(anchor)
    anchors.update(HTML_ANCHOR.findall(blanked))
    return anchors


def links_of(text):
    """(line, target) of every link of a Markdown text, in order."""
    blanked, _ = blank_code(text)
    found = []
    for pattern in (INLINE_LINK, REFERENCE_DEFINITION, HTML_LINK):
        for match in pattern.finditer(blanked):
            line = blanked.count("\n", 0, match.start(1)) + 1
            found.append((line, match.group(1)))
    return sorted(found)


def markdown_files(root):
    """Every Markdown file under root, build trees and .git left out."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(
            name
            for name in subfolders
            if name != ".git"
            and not (folder == root and name == "build")
            and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt"))
        )
        found.extend(
            os.path.join(folder, name) for name in sorted(files) if name.endswith(MARKDOWN_SUFFIXES)
        )
    return found


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def check(root, files):
    """(file relative to root, line, target, reason) of each broken link."""
    root = os.path.realpath(root)
    anchor_cache = {}
    broken = []
    for path in files:
        source = os.path.realpath(path)
        shown = os.path.relpath(source, root)
        for line, raw_target in links_of(read(source)):
            target = raw_target[1:-1] if raw_target.startswith("<") else raw_target
            if SCHEME.match(target) or target.startswith("//"):
                continue
            address, _, fragment = target.partition("#")
            address = urllib.parse.unquote(address.split("?", 1)[0])
            fragment = urllib.parse.unquote(fragment)
            if address == "":
                resolved = source
            elif address.startswith("/"):
                resolved = os.path.realpath(os.path.join(root, address.lstrip("/")))
            else:
                resolved = os.path.realpath(os.path.join(os.path.dirname(source), address))
            reason = None
            if os.path.commonpath([root, resolved]) != root:
                reason = "outside the repository"
            elif not os.path.exists(resolved):
                reason = "no such file or folder"
            elif fragment and os.path.isfile(resolved) and resolved.endswith(MARKDOWN_SUFFIXES):
                if resolved not in anchor_cache:
                    anchor_cache[resolved] = anchors_of(read(resolved))
                if fragment not in anchor_cache[resolved]:
                    page = os.path.relpath(resolved, root)
                    reason = f"no heading or anchor '{fragment}' in {page}"
            if reason:
                broken.append((shown, line, raw_target, reason))
    return broken


# The self-test: each case is a small tree of files, and the targets the
# check must find broken in it, as (file, target), no more and no fewer.
SELF_TEST_CASES = [
    (
        "working links: a file, a folder, an anchor there and here, an image",
        {
            "README.md": "# Top\n\nSee [the guide](doc/guide.md#first-steps), [doc](doc/),\n"
            "[below](#top) and ![a chart](doc/chart.png \"title\").\n",
            "doc/guide.md": "# Guide\n\n## First steps\n",
            "doc/chart.png": "",
        },
        [],
    ),
    (
        "a file that does not exist, and an anchor that matches no heading",
        {
            "README.md": "# Top\n\n[gone](doc/missing.md) and [nowhere](doc/guide.md#last-steps)\n"
            "and [not here](#bottom).\n",
            "doc/guide.md": "## First steps\n",
        },
        [("README.md", "doc/missing.md"), ("README.md", "doc/guide.md#last-steps"),
         ("README.md", "#bottom")],
    ),
    (
        "GitHub's slugs: case, punctuation dropped, _ and - kept, one hyphen a space",
        {
            "README.md": "## The ZIP, on Windows\n## Exit status (0/1)\n## A & B\n"
            "### `matrix_sum` *runs*  here\n## Ñandú: ¿qué?\n## Links: [the guide](g.md)\n"
            "[1](#the-zip-on-windows) [2](#exit-status-01) [3](#a--b)\n"
            "[4](#matrix_sum-runs--here) [5](#ñandú-qué) [6](#%C3%B1and%C3%BA-qu%C3%A9)\n"
            "[7](#links-the-guide) [8](#The-ZIP-on-Windows) [9](#the-zip-on-windows.)\n",
            "g.md": "",
        },
        [("README.md", "#The-ZIP-on-Windows"), ("README.md", "#the-zip-on-windows.")],
    ),
    (
        "duplicate headings numbered -1, -2; a third link past the last fails",
        {
            "README.md": "# Notes\n## Notes\n### Notes\n"
            "[a](#notes) [b](#notes-1) [c](#notes-2) [d](#notes-3)\n",
        },
        [("README.md", "#notes-3")],
    ),
    (
        "fenced code and code spans hold neither links nor headings",
        {
            "README.md": "```sh\n# not a heading\necho [x](missing.md)\n```\n"
            "~~~\n[y](missing.md)\n```\n~~~\n`[z](missing.md)`\n[w](#not-a-heading)\n",
        },
        [("README.md", "#not-a-heading")],
    ),
    (
        "absolute links are skipped, however they look; // and mailto too",
        {
            "README.md": "[a](https://example.org/nothing.md#none) [b](http://x/y)\n"
            "[c](mailto:someone@example.org) [d](//example.org/z)\n",
        },
        [],
    ),
    (
        "reference definitions, HTML links and anchors, a link over two lines",
        {
            "README.md": "[guide]: doc/guide.md\n[gone]: <doc/gone.md>\n"
            '<a name="kept"></a><img src="doc/missing.png">\n'
            "[a link whose text goes\non to the next line](doc/guide.md#intro) [k](#kept)\n",
            "doc/guide.md": 'Intro\n=====\n\n<a id="custom"></a>\n[back](../README.md#kept) '
            "[c](#custom)\n",
        },
        [("README.md", "<doc/gone.md>"), ("README.md", "doc/missing.png")],
    ),
    (
        "setext headings, but not a table's rule or a list item over a rule",
        {
            "README.md": "Second level\n------------\n\n| a |\n|---|\n\n- item\n---\n"
            "[s](#second-level) [t](#a) [l](#item)\n",
        },
        [("README.md", "#a"), ("README.md", "#item")],
    ),
    (
        "paths from the root, paths leaving the tree, nested folders, encoded names",
        {
            "doc/deep/page.md": "[r](/README.md) [up](../../README.md) [out](../../../x.md)\n"
            "[sp](my%20file.md) [q](../../README.md?plain=1#top)\n",
            "doc/deep/my file.md": "",
            "README.md": "# Top\n",
        },
        [("doc/deep/page.md", "../../../x.md")],
    ),
    (
        "fragments on other files are not checked; a build tree is not searched",
        {
            "README.md": "[line](src/main.cpp#L10)\n",
            "src/main.cpp": "",
            "build/broken.md": "[x](missing.md)\n",
            "out/CMakeCache.txt": "",
            "out/broken.md": "[x](missing.md)\n",
        },
        [],
    ),
]


def self_test():
    failures = 0
    for title, files, expected in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as root:
            for name, content in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as file:
                    file.write(content)
            broken = check(root, markdown_files(root))
            found = sorted((file, target) for file, _, target, _ in broken)
        if found == sorted(expected):
            print(f"ok: {title}")
        else:
            failures += 1
            print(f"FAILED: {title}")
            print(f"  expected broken: {sorted(expected)}\n  found broken:    {found}")
    print(f"{len(SELF_TEST_CASES) - failures} of {len(SELF_TEST_CASES)} cases as expected")
    return 1 if failures else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) != 1 or not os.path.isdir(arguments[0]):
        print("usage: check_links.py ROOT | --self-test", file=sys.stderr)
        return 2
    root = arguments[0]
    files = markdown_files(root)
    broken = check(root, files)
    for shown, line, target, reason in broken:
        print(f"{shown}:{line}: {target}: {reason}")
    links = sum(len(links_of(read(path))) for path in files)
    print(f"{len(files)} Markdown files, {links} links, {len(broken)} broken")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
