"""A facility's client of laser-tango while the real program drives the paced
simulator: run by tst_tango_program. Ends 0 when every step held, else says
which step failed and why (a program whose door lacks Snapshot? is named)."""
import sys
import time

import tango


def wait_for(what, check, seconds):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        if check():
            return
        time.sleep(0.02)
    sys.exit("FAILED waiting %.0f s for %s; state %s, status: %s" % (seconds, what, dev.state(), dev.status()))


dev = tango.DeviceProxy(sys.argv[1])
dev.set_timeout_millis(3000)
settled = (tango.DevState.ON, tango.DevState.OFF, tango.DevState.ALARM)

def first_reading():
    if "Snapshot?" in dev.status():
        sys.exit("FAILED: " + dev.status())
    return dev.state() in settled


wait_for("the device to read the laser", first_reading, 30)
identity = dev.Identity
assert identity.startswith("LASER Controller,"), identity
assert len(dev.Temperatures) == 8
maximum = float(dev.get_attribute_config("Current").max_value)
assert maximum > 5, maximum

# A short ramp: MOVING at once, then the value reached.
start = dev.Current
target = round(start + 0.5, 2)
began = time.monotonic()
dev.Current = target
wait_for("MOVING", lambda: dev.state() == tango.DevState.MOVING, 0.5)
print("write to MOVING in %.0f ms" % ((time.monotonic() - began) * 1000))
wait_for("the ramp's end", lambda: dev.state() != tango.DevState.MOVING, 60)
wait_for("the current read back", lambda: abs(dev.Current - target) < 0.005, 5)

# A long ramp stopped half way.
far = round(min(maximum, target + 5.0), 2)
dev.Current = far
time.sleep(0.5)
began = time.monotonic()
dev.Stop()
wait_for("the ramp stopped", lambda: dev.state() != tango.DevState.MOVING, 1.0)
print("Stop to the ramp's end in %.0f ms" % ((time.monotonic() - began) * 1000))
stopped = dev.Current
assert target < stopped < far, (target, stopped, far)
time.sleep(0.5)
assert dev.Current == stopped, "the ramp ran on after Stop"

# Above the laser's maximum: refused, nothing sent.
try:
    dev.Current = maximum + 1
    sys.exit("FAILED: a current above the maximum was taken")
except tango.DevFailed:
    pass
print("ok", identity)
