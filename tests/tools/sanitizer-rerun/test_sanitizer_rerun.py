#!/usr/bin/python3
"""Which failed test runs the sanitizer wrapper runs once more, and that it runs nothing else again."""

import importlib.machinery
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
WRAPPER = os.path.join(HERE, "sanitizer-rerun")
DATA = os.path.join(os.environ.get("BRINDLETUNE_TEST_DATA", os.path.join(HERE, "..", "..", "data")), "sanitizer")

loader = importlib.machinery.SourceFileLoader("sanitizer_rerun", WRAPPER)
spec = importlib.util.spec_from_loader("sanitizer_rerun", loader)
wrapper = importlib.util.module_from_spec(spec)
loader.exec_module(wrapper)


def fixture(name):
    with open(os.path.join(DATA, name), encoding="utf-8") as f:
        return f.read()


class Classification(unittest.TestCase):
    def test_cases(self):
        tracer = fixture("tracer-crash.log")
        leak = fixture("real-leak.log")
        cases = [
            ("tracer crash after all passed", tracer, 1, True),
            ("real leak report", leak, 1, False),
            ("real leak report and a tracer crash", leak + tracer, 1, False),
            ("tracer crash but the run passed", tracer, 0, False),
            ("tracer crash after a failed comparison",
             tracer.replace("PASS   : TestCodedImage::formatFromBytes(png)",
                            "FAIL!  : TestCodedImage::formatFromBytes(png) Compared values are not the same"), 1, False),
            ("tracer crash with failures counted",
             tracer.replace("34 passed, 0 failed", "33 passed, 1 failed"), 1, False),
            ("tracer crash without the closing line (a crash during the test)",
             tracer.replace("Totals: 34 passed, 0 failed, 0 skipped, 0 blacklisted, 212ms\n", ""), 1, False),
            ("tracer crash after an AddressSanitizer report",
             "==9==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020\n" + tracer, 1, False),
            ("tracer crash after an undefined-behaviour report",
             "quillkit/x.cpp:3:5: runtime error: signed integer overflow\n" + tracer, 1, False),
            ("tracer crash after Qt Test's crash handler",
             tracer.replace("Totals:", "Received signal 11\nTotals:"), 1, False),
            ("the signal line alone", tracer.replace("LeakSanitizer has encountered a fatal error.", ""), 1, False),
            ("a plain failure", "Totals: 1 passed, 0 failed\n", 1, False),
        ]
        for name, log, code, expected in cases:
            with self.subTest(name):
                self.assertEqual(wrapper.only_tracer_crash(log, code), expected)


class Reruns(unittest.TestCase):
    """The wrapper around a fake test program that prints a log and counts its own runs."""

    def run_wrapped(self, first_log, first_code, second_code):
        with tempfile.TemporaryDirectory() as folder:
            counter = os.path.join(folder, "runs")
            record = os.path.join(folder, "reruns.txt")
            fake = os.path.join(folder, "fake")
            with open(fake, "w", encoding="utf-8") as f:
                f.write("#!/usr/bin/python3\n"
                        "import os, sys\n"
                        "counter, log, first, second = sys.argv[1:5]\n"
                        "runs = int(open(counter).read()) + 1 if os.path.exists(counter) else 1\n"
                        "open(counter, 'w').write(str(runs))\n"
                        "if runs == 1:\n"
                        "    sys.stdout.write(open(log, encoding='utf-8').read())\n"
                        "    sys.exit(int(first))\n"
                        "print('Totals: 34 passed, 0 failed, 0 skipped, 0 blacklisted, 5ms')\n"
                        "sys.exit(int(second))\n")
            os.chmod(fake, 0o755)
            result = subprocess.run([sys.executable, WRAPPER, record, "area.TestName", "--", fake, counter,
                                     os.path.join(DATA, first_log), str(first_code), str(second_code)],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            with open(counter) as f:
                runs = int(f.read())
            recorded = []
            if os.path.exists(record):
                with open(record) as f:
                    recorded = f.read().split()
            return result.returncode, runs, recorded

    def test_tracer_crash_runs_once_more_and_the_second_run_decides(self):
        self.assertEqual(self.run_wrapped("tracer-crash.log", 1, 0), (0, 2, ["area.TestName"]))
        self.assertEqual(self.run_wrapped("tracer-crash.log", 1, 1), (1, 2, ["area.TestName"]))

    def test_real_leak_is_not_run_again(self):
        self.assertEqual(self.run_wrapped("real-leak.log", 1, 0), (1, 1, []))

    def test_a_passing_run_is_not_run_again(self):
        self.assertEqual(self.run_wrapped("tracer-crash.log", 0, 1), (0, 1, []))


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    failed = len(result.failures) + len(result.errors)
    print("%d passed, %d failed" % (result.testsRun - failed, failed))
    sys.exit(1 if failed else 0)
