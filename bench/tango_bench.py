"""laser-tango against the tests' fake door: a cached attribute read, a write
until the State says MOVING, Stop until the ramp has ended, and the server's
memory. Run on demand (never part of the tests):

    /usr/bin/python3 bench/tango_bench.py build/tango/laser-tango

Aims: read < 1 ms (median), write to MOVING < 200 ms, Stop to the ramp's
end < 1 s, resident memory < 50 MB. Exit status 1 when one is missed."""
import os
import statistics
import sys
import tempfile
import time

SERVER = sys.argv[1] if len(sys.argv) > 1 else sys.exit("usage: tango_bench.py LASER_TANGO")
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tango"))
import tango  # noqa: E402
import tst_tango  # noqa: E402
from fake_door import FakeDoor  # noqa: E402


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def main():
    tst_tango.SERVER = SERVER
    folder = tempfile.TemporaryDirectory()
    door = FakeDoor(folder.name, step_s=0.02)  # a paced line's step, about
    server = tst_tango.Server(door.port, door.token_file)
    dev = server.proxy
    tst_tango.wait_for("the first reading", lambda: dev.state() == tango.DevState.OFF)
    results = []

    reads = []
    for _ in range(2000):
        t = time.perf_counter()
        dev.read_attribute("Current")
        reads.append((time.perf_counter() - t) * 1000)
    reads.sort()
    results.append(("cached read, median", statistics.median(reads), "ms", 1.0))
    results.append(("cached read, 99th percentile", reads[int(len(reads) * 0.99)], "ms", None))

    moving = []
    stops = []
    for k in range(5):
        t = time.perf_counter()
        dev.Current = 20.0 if k % 2 == 0 else 0.0
        while dev.state() != tango.DevState.MOVING:
            pass
        moving.append((time.perf_counter() - t) * 1000)
        time.sleep(0.3)
        t = time.perf_counter()
        dev.Stop()
        while dev.state() == tango.DevState.MOVING:
            pass
        stops.append((time.perf_counter() - t) * 1000)
    results.append(("write to MOVING, worst of 5", max(moving), "ms", 200.0))
    results.append(("Stop to the ramp's end, worst of 5", max(stops), "ms", 1000.0))
    time.sleep(2)
    results.append(("resident memory", rss_mb(server.process.pid), "MB", 50.0))

    server.stop()
    door.close_all()
    missed = False
    for name, value, unit, aim in results:
        mark = "" if aim is None else ("  ok (< %g)" % aim if value < aim else "  MISSED (aim < %g)" % aim)
        missed |= aim is not None and value >= aim
        print("%-36s %8.2f %s%s" % (name, value, unit, mark))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
