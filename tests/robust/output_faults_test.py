"""Standard output that cannot take the dialogue.

- on /dev/full every write fails: status 3, and the program stops at once,
  even with endless input waiting;
- a pipe whose reader leaves after 100 bytes, with endless answers that are
  not numbers (so the size is asked again for ever): the program ends at
  once, killed by SIGPIPE, or with status 3 when SIGPIPE is ignored; the
  reader got the first 100 bytes of the dialogue;
- a file under a file-size limit (ulimit -f), with the same endless
  answers: the kernel ends the program with SIGXFSZ at the limit, or, when
  SIGXFSZ is ignored, the program ends with status 3; either way the file
  holds the dialogue's first bytes up to the limit, and no more;
- a file one byte too small for the whole dialogue, SIGXFSZ ignored: every
  block but the last is written whole, and the last one fails, in the
  final flush; still status 3, after a complete dialogue as after one
  whose input ended."""
import argparse
import os
import resource
import signal
import subprocess
import sys
import tempfile

# The plumbing every whole-program run shares, in tests/support.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
import dialogue_model
from program_runs import (ENVIRONMENT, TIME_SCALE, add_program_arguments, program_command,
                          report_cases)

LIMIT = 20 * TIME_SCALE  # seconds; a run still going then is taken as hung


def on_dev_full(command, source):
    with open("/dev/full", "wb") as full:
        process = subprocess.Popen(command, stdin=source, stdout=full,
                                   stderr=subprocess.PIPE, env=ENVIRONMENT)
        try:
            _, errors = process.communicate(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            process.kill()
            return ["did not end"]
    problems = []
    if process.returncode != 3:
        problems.append("status {}, expected 3".format(process.returncode))
    if errors:
        problems.append("wrote to standard error: {!r}".format(errors[-2000:]))
    return problems


def into_closed_pipe(command, ignore_sigpipe):
    answers = subprocess.Popen(["yes", "x"], stdout=subprocess.PIPE)
    process = subprocess.Popen(
        command, stdin=answers.stdout, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
        env=ENVIRONMENT,
        preexec_fn=(lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if ignore_sigpipe else None)
    answers.stdout.close()
    reader = subprocess.Popen(["head", "-c", "100"], stdin=process.stdout, stdout=subprocess.PIPE)
    process.stdout.close()
    problems = []
    try:
        taken, _ = reader.communicate(timeout=LIMIT)
        _, errors = process.communicate(timeout=LIMIT)
    except subprocess.TimeoutExpired:
        process.kill()
        reader.kill()
        answers.kill()
        return ["did not end"]
    answers.kill()
    answers.wait()
    expected_status = 3 if ignore_sigpipe else -signal.SIGPIPE
    if process.returncode != expected_status:
        problems.append("status {}, expected {}".format(process.returncode, expected_status))
    expected = dialogue_model.run(b"x\n" * 100)[0][:100]
    if taken != expected:
        problems.append("the reader got {!r}, expected {!r}".format(taken, expected))
    if errors:
        problems.append("wrote to standard error: {!r}".format(errors[-2000:]))
    return problems


def run_into_limited_file(command, stdin, limit, ignore_sigxfsz):
    """Runs the program with its output into a file of its own under a
    file-size limit of `limit` bytes (SIGXFSZ ignored if told); returns its
    status, the file's bytes and what it wrote to standard error, or None
    when it did not end within LIMIT s (it is killed then)."""
    def limit_file_size():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        if ignore_sigxfsz:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "output")
        with open(path, "wb") as output:
            process = subprocess.Popen(command, stdin=stdin, stdout=output,
                                       stderr=subprocess.PIPE, env=ENVIRONMENT,
                                       preexec_fn=limit_file_size)
        try:
            _, errors = process.communicate(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            return None
        with open(path, "rb") as output:
            return process.returncode, output.read(), errors


def into_limited_file(command, ignore_sigxfsz):
    limit = 64 * 1024
    answers = subprocess.Popen(["yes", "x"], stdout=subprocess.PIPE)
    try:
        run = run_into_limited_file(command, answers.stdout, limit, ignore_sigxfsz)
    finally:
        answers.stdout.close()
        answers.kill()
        answers.wait()
    if run is None:
        return ["did not end"]
    status, written, errors = run
    problems = []
    expected_status = 3 if ignore_sigxfsz else -signal.SIGXFSZ
    if status != expected_status:
        problems.append("status {}, expected {}".format(status, expected_status))
    expected = dialogue_model.run(b"x\n" * limit)[0][:limit]
    if written != expected:
        problems.append("the file holds {} bytes, expected the dialogue's first {}".format(
            len(written), limit))
    if errors:
        problems.append("wrote to standard error: {!r}".format(errors[-2000:]))
    return problems


def last_block_cut(command, data):
    expected, _, _ = dialogue_model.run(data)
    limit = len(expected) - 1
    with tempfile.TemporaryFile() as answers:
        answers.write(data)
        answers.seek(0)
        run = run_into_limited_file(command, answers, limit, True)
    if run is None:
        return ["did not end"]
    status, written, errors = run
    problems = []
    if status != 3:
        problems.append("status {}, expected 3".format(status))
    if written != expected[:limit]:
        problems.append("the file holds {} bytes, expected the dialogue's first {}".format(
            len(written), limit))
    if errors:
        problems.append("wrote to standard error: {!r}".format(errors[-2000:]))
    return problems


def main():
    parser = argparse.ArgumentParser()
    add_program_arguments(parser)
    parser.add_argument("--complete-input", required=True, help="a complete answer file")
    arguments = parser.parse_args()
    command = program_command(arguments)

    # A whole dialogue whose output, about 150 KB, is held whole in the output
    # buffer, so that it is written only at the end, and is far larger than
    # what else the process may write under the same file-size limit (a
    # coverage build's counts, written at exit).
    order = 40
    complete_answers = b"%d\n" % order + b"".join(
        b"%d\n" % (cell % 201 - 100) for cell in range(2 * order * order))
    # All but the last answer: the input ends before B's last cell.
    ended_answers = complete_answers[:complete_answers.rstrip(b"\n").rindex(b"\n") + 1]

    with open(arguments.complete_input, "rb") as complete, open("/dev/zero", "rb") as endless:
        cases = [
            ("/dev/full, complete input", lambda: on_dev_full(command, complete)),
            ("/dev/full, endless input", lambda: on_dev_full(command, endless)),
            ("pipe closed after 100 bytes", lambda: into_closed_pipe(command, False)),
            ("pipe closed after 100 bytes, SIGPIPE ignored", lambda: into_closed_pipe(command, True)),
            ("file-size limit", lambda: into_limited_file(command, False)),
            ("file-size limit, SIGXFSZ ignored", lambda: into_limited_file(command, True)),
            ("last block cut, complete input", lambda: last_block_cut(command, complete_answers)),
            ("last block cut, input ended", lambda: last_block_cut(command, ended_answers)),
        ]
        return report_cases(cases)


if __name__ == "__main__":
    sys.exit(main())
