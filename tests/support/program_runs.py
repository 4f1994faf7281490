"""Running the program as the tests run it: on given input bytes or on a
file, through the command that runs another processor's or Windows build
(qemu-user, Wine), each run with a time limit."""
import os
import resource
import subprocess

# Under the sanitizers the heap must refuse as the real one does, by
# returning null, rather than stop the program.
ENVIRONMENT = dict(os.environ)
ENVIRONMENT["ASAN_OPTIONS"] = ":".join(
    option for option in ("detect_leaks=1:detect_stack_use_after_return=1",
                          os.environ.get("ASAN_OPTIONS"), "allocator_may_return_null=1") if option)


def add_program_arguments(parser):
    """--program, and the command that runs it on another processor's build."""
    parser.add_argument("--program", required=True)
    parser.add_argument("--emulator", action="append", default=[],
                        help="one word, in order, of the command that runs the program "
                        "(--emulator=qemu-aarch64 --emulator=-L --emulator=/usr/aarch64-linux-gnu)")


def program_command(arguments):
    """The command that starts the program, as a list for subprocess."""
    return arguments.emulator + [arguments.program]


class Run:
    def __init__(self, status, output, errors, hung):
        self.status, self.output, self.errors, self.hung = status, output, errors, hung


def address_space_limit(kib):
    """What the child runs before the program so that its address space, the
    emulator's with it, is limited to `kib` KiB (as `ulimit -v` does); None
    for no limit."""
    if kib is None:
        return None
    return lambda: resource.setrlimit(resource.RLIMIT_AS, (kib * 1024, kib * 1024))


def run_program(command, data, timeout=20, address_space_kib=None):
    """Pipes `data` into the program started by `command` (a list); a run
    still going after `timeout` s is killed."""
    process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=ENVIRONMENT,
                               preexec_fn=address_space_limit(address_space_kib))
    try:
        output, errors = process.communicate(data, timeout=timeout)
        return Run(process.returncode, output, errors, False)
    except subprocess.TimeoutExpired:
        process.kill()
        output, errors = process.communicate()
        return Run(process.returncode, output, errors, True)


def run_program_on_files(command, input_path, output_path, timeout=20):
    """Runs the program started by `command` with the file `input_path` as its
    standard input and `output_path` as its standard output, as a shell's
    redirections give them; its standard error is this process's. Only the
    program's end is awaited, not the end of a pipe that a process it
    started may hold. A run still going after `timeout` s is killed."""
    with open(input_path, "rb") as input_file, open(output_path, "wb") as output_file:
        process = subprocess.Popen(command, stdin=input_file, stdout=output_file,
                                   env=ENVIRONMENT)
        try:
            return Run(process.wait(timeout=timeout), None, None, False)
        except subprocess.TimeoutExpired:
            process.kill()
            return Run(process.wait(), None, None, True)


def report_cases(cases):
    """Runs each (name, case) in turn, where a case returns a list of the
    problems it found, prints them and whether the case passes, and returns
    the exit status: 1 when any case found a problem."""
    failures = 0
    for name, case in cases:
        problems = case()
        for problem in problems:
            print("{}: {}".format(name, problem))
        failures += len(problems)
        print("{}: {}".format(name, "fails" if problems else "passes"))
    return 1 if failures else 0
