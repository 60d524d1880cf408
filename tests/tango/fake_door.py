"""A stand-in for the program's remote door: a line server speaking its
protocol (AUTH, CLIENT, UNITS OFF, Snapshot?, *IDN?, settings, a slow current
ramp, ABORT, ERR busy, ERR denied), with the values a test sets directly.
It records every line it is sent, and on which connection."""
import os
import socket
import threading
import time

TEMPERATURES = ["DioTemp", "ChillTemp", "SHGtemp", "THGtemp", "4HGtemp", "5HGtemp", "Crystemp", "QswTemp"]


class FakeDoor:
    def __init__(self, folder, step_s=0.01, snapshot=True):
        self.token = "0123456789abcdef0123456789abcdef"
        self.token_file = os.path.join(folder, "remote-token")
        with open(self.token_file, "w") as f:
            f.write(self.token + "\n")
        self.step_s = step_s
        self.snapshot = snapshot
        self.lock = threading.Condition()
        self.values = {
            "Current": "0.00", "Max Current": "40.00", "Measured Current": "0.00", "Average Power": "1.50",
            "Power": "0.00", "Rep Rate": "1000", "QSW Offtime": "2000", "Pulse Energy": "55.5",
            "Att Power %": "45.5", "PIV First Delay": "12.5", "PIV Pulse Seperation": "3.0",
            "PIV Second Offtime": "1200", "PIV First Energy": "60.0", "Diode Mode": "I",
            "Frequency Source": "INT", "FPS": "OFF", "PIV": "OFF", "Gate": "ON", "Diode": "OFF",
            "Shutter": "OFF", "Qsw": "OFF", "Laser Enable": "ON", "Access Mode": "Dual", "Warnings": "none",
        }
        for k, name in enumerate(TEMPERATURES):
            self.values[name] = "%.1f" % (20 + k)
        self.line = "ok"          # ok, lost, closed (nobody logged in)
        self.box = None           # a caption: the operator's box holds the line
        self.ramp = None          # (connection, target) while a ramp runs
        self.stop_ramp = False
        self.lines = []           # (connection number, line) as received, AUTH token hidden
        self.names = {}           # connection number -> CLIENT name
        self.authed = 0
        self.most_authed = 0
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(8)
        self.port = self.server.getsockname()[1]
        self.conns = []
        self.running = True
        self.count = 0
        threading.Thread(target=self._accept, daemon=True).start()

    def set(self, **values):
        with self.lock:
            for k, v in values.items():
                self.values[k.replace("_", " ")] = v

    def settings_seen(self):
        with self.lock:
            return [l for _, l in self.lines if "=" in l and not l.endswith("?")]

    def close_all(self):
        """The program quits: every connection goes, nothing listens."""
        self.running = False
        try:
            self.server.shutdown(socket.SHUT_RDWR)  # ends a blocked accept(); close() alone does not
        except OSError:
            pass
        self.server.close()
        for c in list(self.conns):
            try:
                c.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            c.close()

    def _accept(self):
        while self.running:
            try:
                c, _ = self.server.accept()
            except OSError:
                return
            self.count += 1
            self.conns.append(c)
            threading.Thread(target=self._serve, args=(c, self.count), daemon=True).start()

    def _snapshot(self):
        with self.lock:
            items = ["%s=%s;%d" % (k, v, 100) for k, v in self.values.items()]
            activity = "idle"
            if self.line == "lost":
                activity = "line lost"
            elif self.box:
                activity = 'box "%s"' % self.box
            elif self.ramp:
                activity = "ramp %s A to %s A by %s" % (self.values["Current"], self.ramp[1],
                                                        self.names.get(self.ramp[0], "someone"))
            items += ["Activity=%s;0" % activity, "Busy=%d;0" % (activity != "idle"), "Line=%s;0" % self.line]
            return "|".join(items)

    def _serve(self, c, number):
        # One file to read, one to write: a text file is not safe in two threads at once.
        incoming = c.makefile("r", encoding="utf-8", newline="\n")
        f = c.makefile("w", encoding="utf-8", newline="\n")
        queue = []
        arrived = threading.Condition()

        def reader():
            # Reads ahead of the turn; an ABORT stops this connection's ramp at once.
            try:
                for raw in incoming:
                    line = raw.strip()
                    if line.upper() in ("ABORT", "ABOR"):
                        with self.lock:
                            if self.ramp and self.ramp[0] == number:
                                self.stop_ramp = True
                                self.lock.notify_all()
                    with arrived:
                        queue.append(line)
                        arrived.notify_all()
            except (OSError, ValueError):
                pass
            with arrived:
                queue.append(None)
                arrived.notify_all()

        threading.Thread(target=reader, daemon=True).start()
        authed = False
        try:
            while True:
                with arrived:
                    arrived.wait_for(lambda: queue)
                    line = queue.pop(0)
                if line is None:
                    return
                with self.lock:
                    self.lines.append((number, "AUTH ..." if line.startswith("AUTH") else line))
                if not authed:
                    if line == "AUTH " + self.token:
                        authed = True
                        with self.lock:
                            self.authed += 1
                            self.most_authed = max(self.most_authed, self.authed)
                        reply = "OK"
                    else:
                        reply = "ERR auth wrong token"
                else:
                    reply = self._answer(line, number)
                f.write(reply + "\n")
                f.flush()
        except (OSError, ValueError):
            pass
        finally:
            if authed:
                with self.lock:
                    self.authed -= 1
            try:
                c.close()
            except OSError:
                pass

    def _answer(self, line, number):
        upper = line.upper()
        if upper.startswith("CLIENT "):
            self.names[number] = line[7:]
            return "OK"
        if upper in ("UNITS OFF", "UNITS ON"):
            return "OK"
        if upper in ("ABORT", "ABOR"):
            with self.lock:
                if self.ramp:
                    self.stop_ramp = True
                    self.lock.notify_all()
            return "OK"
        if upper == "SNAPSHOT?":
            return self._snapshot() if self.snapshot else 'ERR syntax unknown query "Snapshot"'
        if upper == "*IDN?":
            return "LASER Controller,1.6,FAKE-1,0042" if self.line == "ok" else "ERR denied nobody is logged in"
        if upper == "BUSY?":
            return "1" if self.ramp or self.box else "0"
        if "=" not in line:
            return "ERR syntax unknown line"
        key, value = [p.strip() for p in line.split("=", 1)]
        with self.lock:
            if self.line == "closed":
                return "ERR denied nobody is logged in"
            if self.box:
                return 'ERR busy a box "%s" waits for the operator' % self.box
            if key not in self.values:
                return 'ERR syntax unknown keyword "%s"' % key
            if key != "Current":
                self.values[key] = value
                return "OK"
            target = float(value)
            if target > float(self.values["Max Current"]):
                return "ERR range the maximum current is %s A" % self.values["Max Current"]
            self.ramp = (number, "%.2f" % target)
            self.stop_ramp = False
        return self._run_ramp(target, number)

    def _run_ramp(self, target, number):
        while True:
            with self.lock:
                now = float(self.values["Current"])
                if self.stop_ramp:
                    self.ramp = None
                    self.stop_ramp = False
                    return "ERR stopped Stopped by ABORT at line 1, current %.2f A" % now
                if abs(now - target) < 0.005:
                    self.ramp = None
                    return "OK"
                step = 0.01 if target > now else -0.01
                self.values["Current"] = "%.2f" % (now + step)
                self.lock.wait(self.step_s)
