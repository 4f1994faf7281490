"""Runs the program with CASE.in as its standard input and checks that its
standard output equals CASE.out byte for byte and its exit status equals
CASE.status. With --crlf-output every newline of CASE.out is expected as
CR LF (a Windows program writing in text mode). The output is kept in
--actual, to read when the case fails."""
import argparse
import os
import sys

# The plumbing every whole-program run shares, in tests/support.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from program_runs import add_program_arguments, program_command, run_program_on_files


def main():
    parser = argparse.ArgumentParser()
    add_program_arguments(parser)
    parser.add_argument("--case", required=True, help="the case's path without .in, .out, .status")
    parser.add_argument("--actual", required=True, help="where the program's output is written")
    parser.add_argument("--crlf-output", action="store_true")
    parser.add_argument("--timeout", type=float, default=20)
    arguments = parser.parse_args()

    os.makedirs(os.path.dirname(os.path.abspath(arguments.actual)), exist_ok=True)
    run = run_program_on_files(program_command(arguments), arguments.case + ".in",
                               arguments.actual, arguments.timeout)
    with open(arguments.case + ".out", "rb") as expected_file:
        expected = expected_file.read()
    if arguments.crlf_output:
        expected = expected.replace(b"\n", b"\r\n")
    with open(arguments.case + ".status", encoding="ascii") as status_file:
        expected_status = int(status_file.read().strip())
    with open(arguments.actual, "rb") as actual_file:
        actual = actual_file.read()

    problems = []
    if run.hung:
        problems.append("still running after {} s: stopped".format(arguments.timeout))
    elif run.status != expected_status:
        problems.append("exit status {}, expected {}".format(run.status, expected_status))
    if actual != expected:
        problems.append("standard output differs from {}.out{}\nexpected (hex): {}\n"
                        "actual   (hex): {}\nactual output kept in {}".format(
                            arguments.case, " (its newlines as CR LF)" if arguments.crlf_output
                            else "", expected.hex(), actual.hex(), arguments.actual))
    for problem in problems:
        print(problem)
    print("case {} {}".format(arguments.case, "failed" if problems else "passes"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
