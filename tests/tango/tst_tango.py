"""laser-tango against a fake door, through python3-tango as a facility's
client would use it: attributes, a ramp going MOVING, a refused write that
never reaches the door, Stop, ALARM, DISABLE, events, the -nodb traps, and
reconnecting when the program comes back. Every wait is bounded."""
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

try:
    import tango
except ImportError as e:
    print("SKIPPED: python3-tango is missing for", sys.executable, "(Debian: python3-tango):", e)
    sys.exit(77)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fake_door import FakeDoor  # noqa: E402

SERVER = sys.argv.pop(1) if len(sys.argv) > 1 else None
DEVICE = "test/laser/1"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, check, seconds=10.0):
    until = time.monotonic() + seconds
    last = None
    while time.monotonic() < until:
        try:
            last = check()
            if last:
                return last
        except tango.DevFailed as e:
            last = e.args[0].desc
        time.sleep(0.02)
    raise AssertionError("waited %.0f s for %s; last: %r" % (seconds, what, last))


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Server:
    """laser-tango -nodb on a loopback port of its own, talking to a door."""

    def __init__(self, door_port, token_file, extra=()):
        self.port = free_port()
        self.log = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            [SERVER, "test", "-nodb", "-dlist", DEVICE, "-ORBendPoint", "giop:tcp::%d" % self.port,
             "--door-port", str(door_port), "--token-file", token_file] + list(extra),
            stdout=self.log, stderr=subprocess.STDOUT)
        self.name = "tango://127.0.0.1:%d/%s#dbase=no" % (self.port, DEVICE)
        self.proxy = wait_for("the server to answer", self._connect)

    def _connect(self):
        if self.process.poll() is not None:
            raise AssertionError("laser-tango ended: %s" % self.output())
        p = tango.DeviceProxy(self.name)
        p.set_timeout_millis(3000)
        p.ping()
        return p

    def output(self):
        self.log.seek(0)
        return self.log.read().decode(errors="replace")

    def stop(self):
        """Ends the server as a system's shutdown does; says how it ended
        when that was not cleanly (a crash while its threads wind down)."""
        self.process.terminate()
        try:
            code = self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return "it did not end within 30 s of SIGTERM"
        return None if code == 0 else "it ended with %d on SIGTERM: %s" % (code, self.output()[-2000:])


class LaserTango(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.door = FakeDoor(self.folder.name, step_s=0.01)
        self.server = Server(self.door.port, self.door.token_file)
        self.dev = self.server.proxy
        wait_for("the first reading", lambda: self.dev.state() == tango.DevState.OFF)

    def tearDown(self):
        alive = self.server.process.poll() is None
        ending = self.server.stop() if alive else None
        self.door.close_all()
        self.folder.cleanup()
        self.assertTrue(alive, "laser-tango ended during the test: " + self.server.output())
        self.assertIsNone(ending)

    def test_attributes_read_with_units_and_ranges(self):
        d = self.dev
        self.assertAlmostEqual(d.RepRate, 1000)
        self.assertAlmostEqual(d.PulseEnergy, 55.5)
        self.assertEqual(d.DiodeMode, 0)  # I
        self.assertEqual(list(d.get_attribute_config("DiodeMode").enum_labels), ["I", "P"])
        self.assertEqual(list(d.Temperatures), [20.0, 21.0, 22.0, 23.0, 24.0, 25.0, 26.0, 27.0])
        self.assertEqual(d.FiveHGTemp, 25.0)
        self.assertEqual(d.Gate, True)
        self.assertEqual(d.AccessMode, "Dual")
        self.assertEqual(d.Identity, "LASER Controller,1.6,FAKE-1,0042")
        self.assertEqual(d.Activity, "idle")
        for name, unit in [("Current", "A"), ("QswOfftime", "ns"), ("DioTemp", "degC"), ("PivFirstDelay", "us")]:
            self.assertEqual(d.get_attribute_config(name).unit, unit, name)
        # The current's maximum is the laser's own.
        wait_for("the maximum shown", lambda: d.get_attribute_config("Current").max_value == "40")
        self.door.set(Max_Current="35.00")
        wait_for("a new maximum shown", lambda: d.get_attribute_config("Current").max_value == "35")
        # A value the program never read is INVALID, not a stale zero.
        self.door.set(Power="")
        wait_for("Power invalid", lambda: d.read_attribute("Power").quality == tango.AttrQuality.ATTR_INVALID)
        # Writes of every kind reach the door in its own words.
        d.RepRate = 2500
        d.PulseEnergy = 60.25
        d.DiodeMode = 1
        d.FPS = True
        self.assertEqual(self.door.settings_seen()[-4:],
                         ["Rep Rate = 2500", "Pulse Energy = 60.2", "Diode Mode = P", "FPS = ON"])
        wait_for("the new rate read back", lambda: d.RepRate == 2500)

    def test_ramp_goes_moving_reaches_its_value_and_refuses_a_second(self):
        d = self.dev
        d.On()
        started = time.monotonic()
        d.Current = 1.0
        self.assertLess(time.monotonic() - started, 0.5, "a ramping write returns at once")
        self.assertEqual(d.state(), tango.DevState.MOVING)
        self.assertIn("Current = 1.00", d.status())
        with self.assertRaises(tango.DevFailed) as refused:
            d.Current = 2.0
        self.assertIn("still running", refused.exception.args[0].desc)
        with self.assertRaises(tango.DevFailed):
            d.Off()  # a second ramping line
        wait_for("the ramp's end", lambda: d.state() == tango.DevState.ON, 20)
        self.assertAlmostEqual(d.Current, 1.0)
        self.assertEqual(self.door.settings_seen().count("Current = 1.00"), 1)
        self.assertNotIn("Current = 2.00", self.door.settings_seen())

    def test_above_the_maximum_is_refused_before_the_door(self):
        d = self.dev
        wait_for("the maximum read", lambda: d.get_attribute_config("Current").max_value == "40")
        for value in (40.01, 41.0, 700.0):
            with self.assertRaises(tango.DevFailed):
                d.Current = value
        d.Current = 39.996  # goes out as 40.00, the maximum itself
        self.assertEqual([s for s in self.door.settings_seen() if s.startswith("Current")], ["Current = 40.00"])
        d.Stop()

    def test_stop_ends_the_ramp_on_the_setting_connection(self):
        d = self.dev
        # Two scripts hold two more of the door's places.
        scripts = [socket.create_connection(("127.0.0.1", self.door.port)) for _ in range(2)]
        for s in scripts:
            s.sendall(("AUTH %s\n" % self.door.token).encode())
        wait_for("the scripts in", lambda: self.door.authed == 4)
        d.Current = 20.0
        wait_for("the ramp under way", lambda: d.Current > 0.2)
        started = time.monotonic()
        d.Stop()
        wait_for("the ramp stopped", lambda: d.state() != tango.DevState.MOVING, 1.0)
        self.assertLess(time.monotonic() - started, 1.0)
        stopped_at = d.Current
        self.assertLess(stopped_at, 20.0)
        time.sleep(0.2)
        self.assertEqual(d.Current, stopped_at, "the ramp ran on")
        self.assertIn("stopped", d.status())
        with self.door.lock:
            setting = [n for n, l in self.door.lines if l == "Current = 20.00"][0]
            aborts = [n for n, l in self.door.lines if l == "ABORT"]
        self.assertEqual(aborts, [setting], "ABORT goes on the connection that carries the setting")
        self.assertLessEqual(self.door.most_authed, 4)
        for s in scripts:
            s.close()

    def test_stop_as_a_ramp_ends_or_with_none_running(self):
        # Stop right after a short ramp's last step, and with nothing running: answered at once each time.
        d = self.dev
        for target in (0.02, 0.0, 0.03, 0.03):
            if target != d.Current:
                d.Current = target
            started = time.monotonic()
            d.Stop()
            self.assertLess(time.monotonic() - started, 1.0)
        self.assertEqual(d.read_attribute("State").value, d.state())

    def test_states_from_the_door(self):
        d = self.dev
        cases = [
            (dict(Warnings="ChillTemp,WaterFlow"), {}, tango.DevState.ALARM, "ChillTemp, WaterFlow"),
            (dict(Diode="ON", Current="12.40"), {}, tango.DevState.ON, "12.40 A"),
            ({}, dict(line="lost"), tango.DevState.FAULT, "lost"),
            ({}, dict(line="closed"), tango.DevState.DISABLE, "logged in"),
            ({}, dict(box="Chiller fault"), tango.DevState.DISABLE, "Chiller fault"),
        ]
        for values, door, state, words in cases:
            self.door.set(Warnings="none", Diode="OFF")
            self.door.set(**values)
            self.door.line, self.door.box = door.get("line", "ok"), door.get("box")
            wait_for("%s saying %s" % (state, words), lambda: d.state() == state and words in d.status())
        # The door's refusals come back as errors, not as success.
        for door, words in [(dict(box="Chiller fault"), "busy"), (dict(line="closed"), "denied")]:
            self.door.line, self.door.box = door.get("line", "ok"), door.get("box")
            with self.assertRaises(tango.DevFailed) as refused:
                d.RepRate = 3000
            self.assertIn(words, refused.exception.args[0].desc)

    def test_events_pushed_without_a_database(self):
        d = self.dev
        got, errors = [], []

        def seen(event):
            (errors if event.err else got).append(event)

        ids = [d.subscribe_event(name, kind, seen)
               for name in ("RepRate", "State")
               for kind in (tango.EventType.CHANGE_EVENT, tango.EventType.ARCHIVE_EVENT)]
        wait_for("the first events", lambda: len(got) >= 4)
        self.door.set(Rep_Rate="4321")
        wait_for("a change event", lambda: any(e.attr_value.value == 4321 for e in got
                                               if e.attr_value and e.attr_value.name.lower() == "reprate"))
        self.door.set(Warnings="Level")
        wait_for("an ALARM state event", lambda: any(e.attr_value.value == tango.DevState.ALARM for e in got
                                                     if e.attr_value and e.attr_value.name.lower() == "state"))
        for i in ids:
            d.unsubscribe_event(i)
        self.assertEqual(errors, [])

    def test_set_attribute_config_refused_without_a_database(self):
        d = self.dev
        config = d.get_attribute_config("DioTemp")
        config.alarms.max_alarm = "30"
        with self.assertRaises(tango.DevFailed) as refused:
            d.set_attribute_config(config)
        self.assertIn("-nodb", refused.exception.args[0].desc)
        self.assertEqual(d.state(), tango.DevState.OFF)  # still there

    def test_reconnects_when_the_program_comes_back(self):
        d = self.dev
        wait_for("both connections named", lambda: sorted(self.door.names.values()) == ["laser-tango"] * 2)
        self.assertEqual(self.door.most_authed, 2)
        port = self.door.port
        self.door.close_all()
        wait_for("UNKNOWN", lambda: d.state() == tango.DevState.UNKNOWN and "cannot reach" in d.status())
        with self.assertRaises(tango.DevFailed):
            d.RepRate = 3000
        # Waiting for the program costs next to nothing: no connection attempt in a tight loop.
        used = cpu_seconds(self.server.process.pid)
        time.sleep(2)
        self.assertLess(cpu_seconds(self.server.process.pid) - used, 0.1)
        self.door = FakeDoor(self.folder.name)
        # The same port again: a new door on the old port.
        self.door.server.close()
        self.door.server = socket.socket()
        self.door.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.door.server.bind(("127.0.0.1", port))
        self.door.server.listen(8)
        self.door.port = port
        threading.Thread(target=self.door._accept, daemon=True).start()
        wait_for("OFF again", lambda: d.state() == tango.DevState.OFF, 15)
        self.assertIn("reconnected", d.status())
        d.RepRate = 3000
        self.assertIn("Rep Rate = 3000", self.door.settings_seen())
        # Init connects afresh, still on two places.
        before = self.door.count
        d.Init()
        wait_for("two new connections", lambda: self.door.count == before + 2 and d.state() == tango.DevState.OFF)
        wait_for("two places held again", lambda: self.door.authed == 2)


SUBSCRIBER = r"""
import sys, time, tango
proxy = tango.DeviceProxy(sys.argv[1])
events, errors = [], []
def seen(event):
    if event.err:
        errors.append("%.0f s: %s" % (time.monotonic() - started, event.errors[0].reason))
    else:
        events.append(time.monotonic())
started = time.monotonic()
proxy.subscribe_event("RepRate", tango.EventType.CHANGE_EVENT, seen)
proxy.subscribe_event("State", tango.EventType.ARCHIVE_EVENT, seen)
while time.monotonic() - started < float(sys.argv[2]):
    time.sleep(0.5)
gaps = [b - a for a, b in zip(events, events[1:])]
print("events %d, longest gap %.1f s, last %.1f s ago, errors %s" % (
    len(events), max(gaps or [0]), time.monotonic() - events[-1] if events else -1, errors))
sys.exit(0 if events and not errors and max(gaps) < 5 and time.monotonic() - events[-1] < 5 else 1)
"""


class Subscriber(unittest.TestCase):
    """Tango's heartbeat keeps a subscriber of a server without a database
    alive: it must go on receiving past the ten seconds it used to lose them
    after, and end cleanly."""

    def test_a_subscriber_lives_a_minute(self):
        with tempfile.TemporaryDirectory() as folder:
            door = FakeDoor(folder)
            server = Server(door.port, door.token_file)
            running = True

            def tick():
                k = 0
                while running:
                    k += 1
                    door.set(Rep_Rate=str(1000 + k))
                    time.sleep(0.5)

            threading.Thread(target=tick, daemon=True).start()
            try:
                out = subprocess.run([sys.executable, "-c", SUBSCRIBER, server.name, "65"], capture_output=True,
                                     text=True, timeout=120)
                self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
                self.assertIsNone(server.process.poll())
            finally:
                running = False
                server.stop()
                door.close_all()


class OlderDoor(unittest.TestCase):
    def test_a_door_without_snapshot_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            door = FakeDoor(folder, snapshot=False)
            server = Server(door.port, door.token_file)
            try:
                wait_for("the reason", lambda: "Snapshot?" in server.proxy.status())
                self.assertEqual(server.proxy.state(), tango.DevState.UNKNOWN)
            finally:
                server.stop()
                door.close_all()


class CommandLine(unittest.TestCase):
    def test_help_and_refusals(self):
        out = subprocess.run([SERVER, "--help"], capture_output=True, text=True, timeout=30)
        self.assertEqual(out.returncode, 0)
        for words in ("--door-port", "--token-file", "LASER_DOOR_PORT", "LASER_DOOR_TOKEN_FILE", "-nodb",
                      "--listen-beyond-loopback"):
            self.assertIn(words, out.stdout)
        out = subprocess.run([SERVER, "test", "-nodb", "-dlist", DEVICE, "-ORBendPoint", "giop:tcp:0.0.0.0:%d" %
                              free_port()], capture_output=True, text=True, timeout=30)
        self.assertNotEqual(out.returncode, 0)
        self.assertIn("--listen-beyond-loopback", out.stderr)

    def test_file_database_gives_the_door_as_properties(self):
        with tempfile.TemporaryDirectory() as folder:
            door = FakeDoor(folder)
            database = os.path.join(folder, "laser.db")
            with open(database, "w") as f:
                f.write('laser-tango/test/DEVICE/LaserController: "%s"\n' % DEVICE)
                f.write("%s->DoorPort: %d\n" % (DEVICE, door.port))
                f.write('%s->TokenFile: "%s"\n' % (DEVICE, door.token_file))
            port = free_port()
            process = subprocess.Popen([SERVER, "test", "-file=" + database, "-ORBendPoint", "giop:tcp::%d" % port],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                proxy = wait_for("the server", lambda: tango.DeviceProxy(
                    "tango://127.0.0.1:%d/%s#dbase=no" % (port, DEVICE)))
                wait_for("the door's values", lambda: proxy.state() == tango.DevState.OFF)
                self.assertEqual(proxy.RepRate, 1000)
                # With a file the properties can be kept: no refusal, and the server stays.
                config = proxy.get_attribute_config("DioTemp")
                config.alarms.max_alarm = "19.5"  # DioTemp is 20.0
                proxy.set_attribute_config(config)
                wait_for("ALARM from a site's limit", lambda: proxy.state() == tango.DevState.ALARM)
                self.assertIn("DioTemp", proxy.status())
            finally:
                process.terminate()
                process.wait(10)
                door.close_all()

    def test_listens_on_loopback_when_the_endpoint_names_no_host(self):
        with tempfile.TemporaryDirectory() as folder:
            door = FakeDoor(folder)
            server = Server(door.port, door.token_file)
            try:
                listening = subprocess.run(["ss", "-Hltn", "sport = :%d" % server.port], capture_output=True,
                                           text=True).stdout
                self.assertIn("127.0.0.1:%d" % server.port, listening)
                self.assertNotIn("0.0.0.0:%d" % server.port, listening)
                self.assertNotIn("*:%d" % server.port, listening)
            finally:
                server.stop()
                door.close_all()


if __name__ == "__main__":
    if not SERVER:
        sys.exit("usage: tst_tango.py LASER_TANGO [unittest options]")
    unittest.main(verbosity=2)
