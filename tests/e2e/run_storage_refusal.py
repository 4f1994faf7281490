"""Runs the program with an order as its only line under an address-space
limit (--limit-kib; none when not given) and checks what the heap made of
it: the whole output must match --expected-regex and the exit status must
be --expected-status. The emulator that runs another processor's build runs
under the limit too."""
import argparse
import os
import re
import sys

# The plumbing every whole-program run shares, in tests/support.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
from program_runs import add_program_arguments, program_command, run_program


def main():
    parser = argparse.ArgumentParser()
    add_program_arguments(parser)
    parser.add_argument("--order", required=True, help="the answer to the size question")
    parser.add_argument("--limit-kib", type=int)
    parser.add_argument("--expected-status", type=int, default=1)
    parser.add_argument("--expected-regex", required=True,
                        help="a regular expression the whole output must match")
    parser.add_argument("--timeout", type=float, default=20)
    arguments = parser.parse_args()

    run = run_program(program_command(arguments), (arguments.order + "\n").encode(),
                      arguments.timeout, arguments.limit_kib)
    problems = []
    if run.hung:
        problems.append("still running after {} s: stopped".format(arguments.timeout))
    elif run.status != arguments.expected_status:
        problems.append("exit status {}, expected {}".format(run.status,
                                                             arguments.expected_status))
    if not re.fullmatch(os.fsencode(arguments.expected_regex), run.output, re.DOTALL):
        problems.append("output does not match {}".format(arguments.expected_regex))
    if problems:
        for problem in problems:
            print(problem)
        print("output:\n{}\nstandard error:\n{}".format(
            run.output.decode(errors="replace"), run.errors.decode(errors="replace")))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
