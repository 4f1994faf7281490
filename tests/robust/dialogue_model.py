"""A model of one whole run of matrix_sum, written from its documented
behaviour: what it writes and its exit status for the given input bytes,
when the heap grants everything (small orders)."""
import re

BANNER = b"KALMERIDO\n"
SIZE_QUESTION = b"\nDetermine la longitud de las matrices: "
SIZE_AGAIN = (b"\nLa longitud de las matrices no puede ser igual o inferior a 1. "
              b"Determine la longitud de las matrices: ")
HEADING_A = "\nPor favor, vaya introduciendo números para la matriz A.".encode()
HEADING_B = "\nPor favor, vaya introduciendo números para la matriz B.".encode()
INPUT_ENDED = "\nLa entrada terminó antes de completar los datos.\n".encode()
INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1


def cell_prompt(first, second):
    return "\nIntroduce número para la casilla ({}, {}): ".format(first, second).encode()


BLANK_RUN = re.compile(rb"[ \t\n\v\f\r]*")
NUMBER = re.compile(rb"([+-]?)([0-9]*)")


def read_answer(data, position):
    """One answer from `position`: (ended, value or None, next position)."""
    position = BLANK_RUN.match(data, position).end()
    if position == len(data):
        return True, None, position
    number = NUMBER.match(data, position)
    sign, digits = number.groups()
    value = None
    if digits:
        significant = digits.lstrip(b"0") or b"0"
        if len(significant) <= 10:
            value = -int(significant) if sign == b"-" else int(significant)
            if not INT32_MIN <= value <= INT32_MAX:
                value = None
    newline = data.find(b"\n", number.end())
    return False, value, len(data) if newline < 0 else newline + 1


def run(data):
    """(output bytes, exit status, order or None) of a run on `data`."""
    out = bytearray(BANNER + SIZE_QUESTION)
    position = 0
    size = 0
    while True:
        ended, value, position = read_answer(data, position)
        if ended:
            return bytes(out + INPUT_ENDED), 2, None
        if value is not None:
            size = value
        if size >= 2:
            break
        out += SIZE_AGAIN

    matrices = []
    entry = 0
    for heading, column_first in ((HEADING_A, False), (HEADING_B, True)):
        out += heading
        matrix = [[0] * size for _ in range(size)]
        for row in range(size):
            for column in range(size):
                out += cell_prompt(column, row) if column_first else cell_prompt(row, column)
                ended, value, position = read_answer(data, position)
                if ended:
                    return bytes(out + INPUT_ENDED), 2, size
                if value is not None:
                    entry = value
                matrix[row][column] = entry
        matrices.append(matrix)

    a, b = matrices
    total = [[a[r][c] + b[r][c] for c in range(size)] for r in range(size)]
    for heading, matrix in ((b"\nMatriz A:\n", a), (b"\nMatriz B:\n", b), (b"\nSUMA:\n", total)):
        out += heading
        for row in matrix:
            out += b"".join(b" %d " % cell for cell in row) + b"\n"
    out += b"\n\n"
    return bytes(out), 0, size


def order_of(data):
    """The order a run on `data` settles on (None if the input ends first),
    without modelling the rest; cheap enough to screen generated inputs."""
    position = 0
    size = 0
    while True:
        ended, value, position = read_answer(data, position)
        if ended:
            return None
        if value is not None:
            size = value
        if size >= 2:
            return size
