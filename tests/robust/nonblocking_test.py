"""Standard descriptors that the program finds non-blocking (O_NONBLOCK set
on its end of a real pipe, as a parent sharing the pipe may leave it): a read
or a write that cannot be done yet must wait, never end the run.

- standard input a non-blocking pipe whose answers are written a line at a
  time, with pauses (the first before any answer): the run is the one of the
  answer file, byte for byte and with its status; a pipe closed after an
  answer file that stops short is still the end of input (status 2);
- standard output a non-blocking pipe whose reader starts a second late, on
  an order-300 run (about 11.6 MB): every byte of the run, status 0.

While a pipe keeps it waiting the program must sleep, not spin: it may use
no more than a quarter of that time on the processor beyond what the same
run uses when nothing keeps it waiting (a few hundredths of a second here;
under an emulator, which translates the program as it runs, the order-300
run alone may use a third of a second).

Waiting must not swallow the ends of input that need no waiting: a terminal
in non-canonical mode with VMIN = 0 that has nothing to give (blocking or
not), and reads that fail (EIO, EISDIR, EBADF), end the input at once, with
status 2.

Every run is killed after LIMIT seconds and reported as hung."""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import termios
import threading
import time

# The plumbing every whole-program run shares, in tests/support.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "support"))
import dialogue_model
from program_runs import ENVIRONMENT, add_program_arguments, program_command, report_cases

LIMIT = 20  # seconds; a run still going then is taken as hung
FIRST_PAUSE = 0.3  # before the first answer, so the first read meets an empty pipe
LINE_PAUSE = 0.05  # between answers
READER_DELAY = 1.0  # before the reader of standard output starts
LARGE_ORDER = 300


class Drain:
    """Reads `descriptor` to its end in a thread, after `delay` seconds."""

    def __init__(self, descriptor, delay=0.0):
        self.descriptor, self.delay, self.data = descriptor, delay, bytearray()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        time.sleep(self.delay)
        while True:
            block = os.read(self.descriptor, 1 << 20)
            if not block:
                break
            self.data += block
        os.close(self.descriptor)

    def result(self):
        self.thread.join(LIMIT)
        return None if self.thread.is_alive() else bytes(self.data)


def feed_lines(descriptor, data):
    """Writes `data` a line at a time with pauses, then closes `descriptor`."""
    try:
        time.sleep(FIRST_PAUSE)
        for line in data.splitlines(keepends=True):
            os.write(descriptor, line)
            time.sleep(LINE_PAUSE)
    except BrokenPipeError:
        pass  # the program has stopped reading; its outcome tells why
    finally:
        os.close(descriptor)


def nonblocking_pipe(program_end):
    """A pipe (read end, write end) whose `program_end` ("read" or "write")
    is non-blocking; the other end blocks as usual."""
    read_end, write_end = os.pipe()
    os.set_blocking(read_end if program_end == "read" else write_end, False)
    return read_end, write_end


def wait_with_usage(process):
    """The processor time (user and system) of `process` once it has ended,
    or None when it is still going after LIMIT seconds."""
    deadline = time.monotonic() + LIMIT
    while time.monotonic() < deadline:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            process.returncode = os.waitstatus_to_exitcode(status)
            return usage.ru_utime + usage.ru_stime
        time.sleep(0.01)
    return None


def unhindered_processor_time(command, data):
    """The processor time of a run on `data` when nothing keeps it waiting:
    its input a file, its output read at once (0 if it hangs, which the run
    compared with it reports)."""
    with tempfile.TemporaryFile() as answers:
        answers.write(data)
        answers.seek(0)
        output_read, output_write = os.pipe()
        process = subprocess.Popen(command, stdin=answers, stdout=output_write,
                                   stderr=subprocess.DEVNULL, env=ENVIRONMENT)
        os.close(output_write)
        drain = Drain(output_read)
        processor_time = wait_with_usage(process)
        if processor_time is None:
            process.kill()
            process.wait()
        drain.result()
        return processor_time or 0.0


def run(command, stdin, expected_output, expected_status, stdout=None, reader_delay=0.0,
        kept_waiting=None, own_time=0.0):
    """The problems of a run of `command` (a list) on `stdin` (a descriptor or
    a file). Its output goes to `stdout` (read end, write end) or to a pipe
    of the test's own, read from `reader_delay` seconds after the start.
    `kept_waiting`: the seconds for which the pipes hold the program back;
    `own_time`: the processor time of the same run when nothing does."""
    output_read, output_write = stdout if stdout is not None else os.pipe()
    with tempfile.TemporaryFile() as errors:
        process = subprocess.Popen(command, stdin=stdin, stdout=output_write, stderr=errors,
                                   env=ENVIRONMENT)
        os.close(output_write)
        drain = Drain(output_read, reader_delay)
        processor_time = wait_with_usage(process)
        if processor_time is None:
            process.kill()
            process.wait()
            output = drain.result() or b""
            return ["did not end within {} s (killed) after writing {} bytes of {}".format(
                LIMIT, len(output), len(expected_output))]
        output = drain.result()
        if output is None:
            return ["the program ended but its output did not ({} s)".format(LIMIT)]
        problems = []
        if process.returncode != expected_status:
            problems.append("status {}, expected {}".format(process.returncode, expected_status))
        if output != expected_output:
            first = next((i for i, (a, b) in enumerate(zip(output, expected_output)) if a != b),
                         min(len(output), len(expected_output)))
            problems.append(
                "output differs from byte {}: got {} bytes, expected {}; got ends {!r}".format(
                    first, len(output), len(expected_output), output[-120:]))
        if kept_waiting is not None and processor_time - own_time > kept_waiting / 4:
            problems.append(
                "used {:.2f} s of processor time ({:.2f} s without waiting) while its pipe kept "
                "it waiting about {:.2f} s: it spins instead of waiting".format(
                    processor_time, own_time, kept_waiting))
        errors.seek(0)
        written = errors.read()
        if written:
            problems.append("wrote to standard error: {!r}".format(written[-2000:]))
        return problems


def answers_arriving_slowly(command, case):
    with open(case + ".in", "rb") as answers, open(case + ".out", "rb") as out, \
            open(case + ".status") as status:
        data, expected, expected_status = answers.read(), out.read(), int(status.read())
    input_read, input_write = nonblocking_pipe("read")
    feeder = threading.Thread(target=feed_lines, args=(input_write, data), daemon=True)
    feeder.start()
    kept_waiting = FIRST_PAUSE + LINE_PAUSE * (len(data.splitlines()) - 1)
    own_time = unhindered_processor_time(command, data)
    try:
        return run(command, input_read, expected, expected_status, kept_waiting=kept_waiting,
                   own_time=own_time)
    finally:
        os.close(input_read)
        feeder.join(LIMIT)


def reader_starting_late(command):
    choice = random.Random(LARGE_ORDER)
    cells = (choice.randrange(-2**31, 2**31) for _ in range(2 * LARGE_ORDER * LARGE_ORDER))
    data = b"%d\n" % LARGE_ORDER + b"".join(b"%d\n" % cell for cell in cells)
    expected, expected_status, _ = dialogue_model.run(data)
    assert expected_status == 0, "the answers must be complete"
    own_time = unhindered_processor_time(command, data)
    with tempfile.TemporaryFile() as answers:
        answers.write(data)
        answers.seek(0)
        return run(command, answers, expected, 0, stdout=nonblocking_pipe("write"),
                   reader_delay=READER_DELAY, kept_waiting=READER_DELAY, own_time=own_time)


def ended_input(command, open_input):
    """A run on the first descriptor that `open_input` returns, which must
    end at once as on empty input; the others stay open during the run."""
    expected, expected_status, _ = dialogue_model.run(b"")
    descriptors = open_input()
    try:
        return run(command, descriptors[0], expected, expected_status)
    finally:
        for descriptor in descriptors:
            os.close(descriptor)


def idle_terminal(blocking):
    """A pseudo-terminal with nothing typed, in non-canonical mode with VMIN
    and VTIME 0: the terminal's side, then the other (open and silent)."""
    controller, terminal = os.openpty()
    attributes = termios.tcgetattr(terminal)
    attributes[3] &= ~termios.ICANON
    attributes[6][termios.VMIN] = 0
    attributes[6][termios.VTIME] = 0
    termios.tcsetattr(terminal, termios.TCSANOW, attributes)
    os.set_blocking(terminal, blocking)
    return terminal, controller


def main():
    parser = argparse.ArgumentParser()
    add_program_arguments(parser)
    parser.add_argument("--cases", required=True, help="the directory of the end-to-end cases")
    arguments = parser.parse_args()
    command = program_command(arguments)

    def slowly(name):
        return lambda: answers_arriving_slowly(command, os.path.join(arguments.cases, name))

    def ended(open_input):
        return lambda: ended_input(command, open_input)

    cases = [
        ("input: complete answers arriving slowly", slowly("negatives_3x3")),
        ("input: answers stopping short, then closed", slowly("end_of_input_in_b")),
        ("output: reader starting {} s late, order {}".format(READER_DELAY, LARGE_ORDER),
         lambda: reader_starting_late(command)),
        ("input: idle terminal, VMIN 0", ended(lambda: idle_terminal(True))),
        ("input: idle non-blocking terminal, VMIN 0", ended(lambda: idle_terminal(False))),
        # The test's own memory at address 0, which is never mapped.
        ("input: read fails with EIO", ended(lambda: [os.open("/proc/self/mem", os.O_RDONLY)])),
        ("input: read fails with EISDIR", ended(lambda: [os.open("/", os.O_RDONLY)])),
        ("input: read fails with EBADF",
         ended(lambda: [os.open(os.devnull, os.O_WRONLY | os.O_NONBLOCK)])),
    ]
    return report_cases(cases)


if __name__ == "__main__":
    sys.exit(main())
