"""End of input at every byte offset of a complete 3x3 answer file: each run
ends with status 2 and, byte for byte, the output of the run up to the
prompt whose answer was cut away and the end-of-input message; once the cut
comes after the last answer's digit the run is complete (status 0)."""
import argparse
import concurrent.futures
import os
import sys

# The plumbing every whole-program run shares, in tests/support.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
import dialogue_model
from program_runs import add_program_arguments, program_command, run_program

# Blanks, CR LF, junk after numbers, answers that are not numbers, the range
# edges and leading zeros, so that the cuts fall in every state of an answer.
ANSWERS = (b"  3\r\n1\n\n-2 dos\n+3\nx\n2147483647\n-2147483648\n\t7\n0008\n9\n"
           b"-10\n11\n+\n13\r\n99999999999\n15\n16\n17\n7 fin\n")
LAST_DIGIT = ANSWERS.rindex(b"7 fin")


def main():
    parser = argparse.ArgumentParser()
    add_program_arguments(parser)
    command = program_command(parser.parse_args())

    full_output, full_status, _ = dialogue_model.run(ANSWERS)
    assert full_status == 0, "the answer file must be complete"
    prompt_ends = (dialogue_model.SIZE_QUESTION, dialogue_model.SIZE_AGAIN,
                   dialogue_model.CELL_PROMPT_END)

    def check(cut):
        prefix = ANSWERS[:cut]
        expected, status, _ = dialogue_model.run(prefix)
        problems = []
        # The model agrees with the rule for cuts before it is used.
        if cut > LAST_DIGIT:
            if (status, expected) != (0, full_output):
                problems.append("model: a cut after the last digit must give the full run")
        else:
            kept = expected[:-len(dialogue_model.INPUT_ENDED)]
            if (status != 2 or not expected.endswith(dialogue_model.INPUT_ENDED)
                    or not full_output.startswith(kept) or not kept.endswith(prompt_ends)):
                problems.append("model: a cut must end at a prompt with the message")
        run = run_program(command, prefix)
        if run.hung:
            problems.append("did not end")
        if run.status != status:
            problems.append("status {}, expected {}".format(run.status, status))
        if run.output != expected:
            problems.append("output differs:\n  got      {!r}\n  expected {!r}".format(
                run.output, expected))
        if run.errors:
            problems.append("wrote to standard error: {!r}".format(run.errors[-2000:]))
        return cut, problems

    failures = 0
    with concurrent.futures.ThreadPoolExecutor(len(os.sched_getaffinity(0))) as pool:
        for cut, problems in pool.map(check, range(len(ANSWERS) + 1)):
            for problem in problems:
                failures += 1
                print("cut at byte {} ({!r}): {}".format(cut, ANSWERS[:cut][-12:], problem))
    print("{} cuts, {} problems".format(len(ANSWERS) + 1, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
