"""A 50 MB line of digits as the order and as a cell: the run gives the same
output as with a short answer of the same meaning, and its peak resident
memory stays within a few MiB of a normal run's."""
import argparse
import os
import subprocess
import sys
import tempfile

# The plumbing every whole-program run shares, in tests/support.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
import dialogue_model
from program_runs import add_program_arguments, program_command

LONG = 50 * 1000 * 1000
ALLOWANCE_KIB = 4 * 1024
TIME = "/usr/bin/time"
CELLS = b"1\n-2\n3\n-4\n5\n-6\n7\n-8\n"


def peak_run(command, data):
    """(status, output, peak resident KiB) of a run with `data` as a file on
    stdin. GNU time measures it: a child of this script would also count the
    memory this script held when it started the child."""
    with tempfile.TemporaryFile() as source, tempfile.TemporaryFile() as sink, \
            tempfile.NamedTemporaryFile() as report:
        source.write(data)
        source.seek(0)
        status = subprocess.run([TIME, "--quiet", "-f", "%M", "-o", report.name] + command,
                                stdin=source, stdout=sink, check=False).returncode
        sink.seek(0)
        return status, sink.read(), int(open(report.name).read().split()[-1])


def main():
    parser = argparse.ArgumentParser()
    add_program_arguments(parser)
    command = program_command(parser.parse_args())

    cases = [
        # name, input, a short input of the same meaning
        ("normal run", b"2\n" + CELLS, b"2\n" + CELLS),
        ("50 MB of nines as the order", b"9" * LONG + b"\n2\n" + CELLS, b"x\n2\n" + CELLS),
        ("50 MB of zeros then 2 as the order", b"0" * LONG + b"2\n" + CELLS, b"2\n" + CELLS),
        ("50 MB of nines as a cell", b"2\n" + b"9" * LONG + b"\n" + CELLS[2:],
         b"2\nx\n" + CELLS[2:]),
    ]
    failures = 0
    normal_peak = None
    for name, data, same_meaning in cases:
        status, output, peak = peak_run(command, data)
        expected_output, expected_status, _ = dialogue_model.run(same_meaning)
        if normal_peak is None:
            normal_peak = peak
        problems = []
        if (status, output) != (expected_status, expected_output):
            problems.append("status {} and output {!r}..., expected {} and {!r}...".format(
                status, output[:200], expected_status, expected_output[:200]))
        if peak > normal_peak + ALLOWANCE_KIB:
            problems.append("peak {} KiB, more than {} KiB over the normal run's {} KiB".format(
                peak, ALLOWANCE_KIB, normal_peak))
        print("{}: peak resident memory {} KiB{}".format(name, peak, "" if problems else ", passes"))
        for problem in problems:
            print("  " + problem)
        failures += len(problems)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
