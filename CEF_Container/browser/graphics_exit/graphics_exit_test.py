#!/usr/bin/env python3
"""Checks that a program that has used OpenGL, run as the tests run it, ends with its own exit code.

When a process ends, Wine's server gives its Unix side about half a second (31/64 s) after the
process closed its server connection, then SIGKILLs it. The C library's exit() runs in that
time, with the exit handlers of the OpenGL driver and its libraries. If one of them waits for a
thread that runs at the lowest scheduling priority, a busy machine leaves that thread without
a CPU for longer than that, and a program that passed is reported killed.

Usage: graphics_exit_test.py WINE_RUN WINEPREFIX GL_CONTEXT_TOOL_EXE
"""
import os
import select
import subprocess
import sys
import unittest

WINE_RUN, PREFIX, TOOL = sys.argv[1:4]
LOWEST_PRIORITY = 19
WAIT_SECONDS = 120


def threads_at_lowest_priority(pid):
    """Names of the process's threads whose nice value is the lowest priority's."""
    found = []
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                stat = f.read()
        except FileNotFoundError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        # Fields after the name start at the third; nice is the nineteenth.
        nice = int(stat[stat.rindex(")") + 2:].split()[16])
        if nice == LOWEST_PRIORITY:
            found.append(name)
    return found


class GraphicsExitTest(unittest.TestCase):
    def test_no_lowest_priority_thread_then_its_own_exit_code(self):
        tool = subprocess.Popen([WINE_RUN, "--prefix", PREFIX, TOOL], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, text=True)
        try:
            ready, _, _ = select.select([tool.stdout], [], [], WAIT_SECONDS)
            line = tool.stdout.readline() if ready else ""
            self.assertEqual(line.strip(), "context made",
                             f"the tool did not make its OpenGL context within {WAIT_SECONDS} s"
                             if not ready else "the tool could not make its OpenGL context")
            lowest = threads_at_lowest_priority(tool.pid)
        finally:
            tool.stdin.close()
            try:
                code = tool.wait(timeout=WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                tool.kill()
                raise AssertionError(f"the tool did not end within {WAIT_SECONDS} s of its input")
        self.assertEqual(lowest, [],
                         "threads at the lowest priority, which exit() may wait for while Wine's "
                         "server counts down to SIGKILL")
        self.assertEqual(code, 0, "the tool's exit code (negative: the signal that ended it)")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
