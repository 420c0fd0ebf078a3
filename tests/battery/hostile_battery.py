#!/usr/bin/env python3
"""The hostile battery: files, sockets and drivers that try to make vorn and
vorn-decode delete a device, fill a disk, talk to a stranger or hang.

    python3 tests/battery/hostile_battery.py [BUILD_DIR]

Runs as root for the cases that need a second user or a device node (they
are counted as skipped otherwise). Prints one line per case and the totals:
cases tried, survived (the program did the sound thing), failed, skipped.
"""
import concurrent.futures
import os
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
VORN = os.path.join(BUILD, "vorn")
IDISIM = os.path.join(BUILD, "idisim")
DECODE = os.path.join(BUILD, "vorn-decode")
ROOT = os.geteuid() == 0
NOBODY = 65534
ADAPTER = "adapter handle=1 channels=2\nmanage 1\n"


class Skip(Exception):
    pass


def run(argv, cwd, env=None, timeout=20, stdin=subprocess.DEVNULL):
    e = dict(os.environ)
    e.update(env or {})
    try:
        p = subprocess.run(argv, cwd=cwd, env=e, stdin=stdin, capture_output=True, timeout=timeout)
        return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")
    except subprocess.TimeoutExpired as t:
        return "timeout", (t.stdout or b"").decode(errors="replace"), ""


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def read(path):
    with open(path, "rb") as f:
        return f.read()


def capture_with_frames(path):
    # A classic pcap of link type 147 holding two D-channel frame entries.
    head = bytes.fromhex("d4c3b2a1020004000000000000000000ffff000093000000")
    records = b""
    for i in range(2):
        entry = (1000 + i).to_bytes(4, "little") + bytes([3, 0]) + (3).to_bytes(2, "little") + bytes.fromhex("080100")
        entry += b"\0" * ((4 - len(entry) % 4) % 4)
        body = (1).to_bytes(2, "little") + b"\0\0" + entry
        records += (i).to_bytes(4, "little") + (0).to_bytes(4, "little") + len(body).to_bytes(4, "little") * 2 + body
    write(path, head + records)


def temp():
    return tempfile.mkdtemp(prefix="vorn-battery-")


def idisim(directory, scenario, extra=()):
    write(os.path.join(directory, "s.txt"), scenario)
    device = os.path.join(directory, "dev")
    p = subprocess.Popen([IDISIM, "--device", device, "--log", os.path.join(directory, "log.txt"), "s.txt", *extra],
                         cwd=directory, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(400):
        if os.path.exists(device):
            return p, device
        time.sleep(0.005)
    p.kill()
    raise RuntimeError("idisim did not listen")


def finish(p):
    try:
        p.wait(timeout=5)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


# ---- Files: vorn-decode --pcapng ----

def pcapng_keeps(kind):
    def case():
        d = temp()
        good, bad = os.path.join(d, "good.pcap"), os.path.join(d, "bad.pcap")
        capture_with_frames(good)
        write(bad, "not a capture")
        out = os.path.join(d, "out")
        reader = None
        if kind == "device":
            if not ROOT:
                raise Skip("device node needs root")
            os.mknod(out, stat.S_IFCHR | 0o666, os.makedev(1, 3))
        elif kind == "fifo":
            os.mkfifo(out)
            reader = subprocess.Popen(["cat", out], stdout=subprocess.DEVNULL)
        elif kind == "regular":
            write(out, "older")
        elif kind == "link":
            write(os.path.join(d, "target"), "older")
            os.symlink("target", out)
        rc, _, _ = run([DECODE, "--pcapng", out, good, bad], d)
        if reader:
            reader.wait(timeout=5)
        st = os.lstat(out) if os.path.lexists(out) else None
        if kind == "device":
            return rc == 1 and st is not None and stat.S_ISCHR(st.st_mode)
        if kind == "fifo":
            return rc == 1 and st is not None and stat.S_ISFIFO(st.st_mode)
        if kind == "regular":
            return rc == 1 and read(out) == b"older" and sorted(os.listdir(d)) == ["bad.pcap", "good.pcap", "out"]
        return rc == 1 and os.path.islink(out) and read(os.path.join(d, "target")) == b"older"
    return case


def pcapng_success_replaces():
    d = temp()
    good = os.path.join(d, "good.pcap")
    capture_with_frames(good)
    write(os.path.join(d, "out"), "older")
    rc, _, _ = run([DECODE, "--pcapng", "out", good], d)
    return rc == 0 and read(os.path.join(d, "out"))[:4] == b"\x0a\x0d\x0d\x0a" and len(os.listdir(d)) == 2


def pcapng_input_as_output(how):
    def case():
        d = temp()
        good = os.path.join(d, "good.pcap")
        capture_with_frames(good)
        before = read(good)
        out = {"same": good, "dot": os.path.join(d, ".", "good.pcap"), "hard": os.path.join(d, "hard"),
               "soft": os.path.join(d, "soft")}[how]
        if how == "hard":
            os.link(good, out)
        if how == "soft":
            os.symlink("good.pcap", out)
        rc, _, _ = run([DECODE, "--pcapng", out, good], d)
        return rc == 1 and read(good) == before
    return case


# ---- Files: vorn -r ----

def segments(d):
    for i in range(4):
        write(os.path.join(d, "vorn.%d" % i), "segment %d\n" % i)


def extract_into_segment(how):
    def case():
        d = temp()
        segments(d)
        out = {"name": "vorn.0", "path": "./vorn.2", "hard": "hard", "soft": "soft", "abs": os.path.join(d, "vorn.3")}[how]
        if how == "hard":
            os.link(os.path.join(d, "vorn.1"), os.path.join(d, "hard"))
        if how == "soft":
            os.symlink("vorn.3", os.path.join(d, "soft"))
        rc, out_text, _ = run([VORN, "-r" + out], d, timeout=10)
        intact = all(read(os.path.join(d, "vorn.%d" % i)) == ("segment %d\n" % i).encode() for i in range(4))
        return rc == 1 and intact and "is the segment file" in out_text
    return case


def extract_failure_keeps(kind):
    def case():
        d = temp()
        segments(d)
        os.remove(os.path.join(d, "vorn.1"))
        if kind == "regular":
            write(os.path.join(d, "out"), "older")
            rc, _, _ = run([VORN, "-rout"], d)
            return rc == 1 and read(os.path.join(d, "out")) == b"older"
        rc, _, _ = run([VORN, "-r/dev/full"], d)
        return rc == 1 and os.path.exists("/dev/full")
    return case


# ---- Files: the log, the segments and the capture ----

def same_file(args, setup=None):
    def case():
        d = temp()
        if setup:
            setup(d)
        p, device = idisim(d, ADAPTER + "await delivery 1\nwait delivered\nsignal-client TERM\n")
        rc, out, _ = run([VORN] + args, d, env={"ORVEL_IDI_DEVICE": device})
        finish(p)
        assigned = "code=01" in read(os.path.join(d, "log.txt")).decode()
        return rc == 1 and "is the same file as the" in out and not assigned
    return case


def planted_link(option):
    def case():
        d = temp()
        shared = os.path.join(d, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        victim = os.path.join(d, "victim")
        write(victim, "precious")
        p, device = idisim(d, ADAPTER + "await delivery 1\nwait delivered\nsignal-client TERM\n")
        cwd = d
        if option == "-w":
            # Links planted as every segment: the ring's start pushes them out
            # by renaming and removing, and vorn.0 is opened without following.
            for i in range(4):
                os.symlink(victim, os.path.join(shared, "vorn.%d" % i))
            args, cwd = ["-w128"], shared
        elif option == "-r":
            segments(shared)
            os.symlink(victim, os.path.join(shared, "out"))
            args, cwd = ["-rout"], shared
        else:
            os.symlink(victim, os.path.join(shared, "out"))
            args = [option + os.path.join(shared, "out")]
        rc, _, _ = run([VORN] + args, cwd, env={"ORVEL_IDI_DEVICE": device})
        finish(p)
        return (rc == 0 if option == "-w" else rc == 1) and read(victim) == b"precious"
    return case


def planted_link_pcapng():
    d = temp()
    shared = os.path.join(d, "shared")
    os.mkdir(shared)
    os.chmod(shared, 0o1777)
    victim = os.path.join(d, "victim")
    write(victim, "precious")
    os.symlink(victim, os.path.join(shared, "out"))
    good = os.path.join(d, "good.pcap")
    capture_with_frames(good)
    rc, _, _ = run([DECODE, "--pcapng", os.path.join(shared, "out"), good], d)
    return rc == 1 and read(victim) == b"precious"


def argument_file(kind):
    def case():
        d = temp()
        device = os.path.join(d, "none")
        if kind == "directory":
            os.mkdir(os.path.join(d, "args"))
            rc, out, _ = run([VORN, "-@args"], d, env={"ORVEL_IDI_DEVICE": device})
            return rc == 1 and out == 'Cannot open argument file "args"\n'
        if kind == "fifo":
            os.mkfifo(os.path.join(d, "args"))
            writer = subprocess.Popen(["sh", "-c", "printf -- '-Z' > args"], cwd=d)
            rc, out, _ = run([VORN, "-@args"], d, env={"ORVEL_IDI_DEVICE": device})
            writer.wait(timeout=5)
            return rc == 1 and out == "Unknown option '-Z'\n"
        rc, out, _ = run([VORN, "-@/dev/null", "-?"], d, env={"ORVEL_IDI_DEVICE": device})
        return rc == 0
    return case


# ---- Sockets ----

def stranger_socket(via_link):
    def case():
        if not ROOT:
            raise Skip("serving a socket as another user needs root")
        d = temp()
        os.chmod(d, 0o777)
        path = os.path.join(d, "stranger")
        ready_r, ready_w = os.pipe()
        pid = os.fork()
        if pid == 0:
            try:
                os.setgroups([])
                os.setgid(NOBODY)
                os.setuid(NOBODY)
                s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                s.bind(path)
                os.chmod(path, 0o777)
                s.listen(1)
                os.write(ready_w, b"r")
                c, _ = s.accept()
                c.recv(4096)
                time.sleep(3)
            finally:
                os._exit(0)
        os.read(ready_r, 1)
        target = path
        if via_link:
            target = os.path.join(d, "link")
            os.symlink(path, target)
        rc, _, err = run([VORN], d, env={"ORVEL_IDI_DEVICE": target}, timeout=10)
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        return rc == 1 and "served by user 65534" in err
    return case


def not_a_socket(kind):
    def case():
        d = temp()
        path = os.path.join(d, "dev")
        if kind == "regular":
            write(path, "")
        elif kind == "directory":
            os.mkdir(path)
        elif kind == "fifo":
            os.mkfifo(path)
        elif kind == "device":
            path = "/dev/null"
        rc, _, err = run([VORN], d, env={"ORVEL_IDI_DEVICE": path}, timeout=10)
        return rc == 1 and "is not a socket: refused" in err
    return case


# ---- Drivers that hang ----

def hung_driver(rule, awaited, message, signals):
    def case():
        d = temp()
        p, device = idisim(d, ADAPTER + rule)
        v = subprocess.Popen([VORN], cwd=d, env=dict(os.environ, ORVEL_IDI_DEVICE=device), stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        log = os.path.join(d, "log.txt")
        for _ in range(2000):
            if os.path.exists(log) and awaited in read(log).decode():
                break
            time.sleep(0.005)
        time.sleep(0.1)
        for n, sig in enumerate(signals):
            if n:
                time.sleep(0.3)
            v.send_signal(sig)
        try:
            out, _ = v.communicate(timeout=12)
        except subprocess.TimeoutExpired:
            v.kill()
            v.wait()
            p.kill()
            return False
        p.kill()
        p.wait()
        return v.returncode == 1 and ("Quit: the driver does not answer " + message) in out.decode()
    return case


def read_never_completes(signals):
    def case():
        # The driver answers requests but keeps the first slot's second read
        # forever: an ordinary quit still ends vorn with exit code 0.
        d = temp()
        p, device = idisim(d, ADAPTER + "hold queue-read from=129 times=1\nawait delivery 1\n")
        v = subprocess.Popen([VORN], cwd=d, env=dict(os.environ, ORVEL_IDI_DEVICE=device), stdin=subprocess.PIPE,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        for sig in signals:
            v.send_signal(sig)
        try:
            v.wait(timeout=12)
        except subprocess.TimeoutExpired:
            v.kill()
            v.wait()
        finish(p)
        return v.returncode == 0
    return case


# ---- Hostile files: one table per tool, a row per file it writes ----
#
# Each output meets /dev/full (a failure: exit code 1 and a message), a link
# planted in a sticky folder everybody may write (not followed), an existing
# file of mode 640 (the mode kept), a device and a FIFO (written, never
# removed), the output named as an input (refused), and a quit signal while
# its temporary file is open (the file removed, the signal's own end).

SCENARIO_ONE_ENTRY = ADAPTER + "await delivery 1\nwait delivered\nsignal-client TERM\n"


def planted(d):
    shared = os.path.join(d, "shared")
    os.mkdir(shared)
    os.chmod(shared, 0o1777)
    victim = os.path.join(d, "victim")
    write(victim, "precious")
    link = os.path.join(shared, "out")
    os.symlink(victim, link)
    return link, victim


def fifo_reader(path):
    # Reads the FIFO to its end on a thread; the bytes are in the list.
    import threading
    got = []

    def drain():
        with open(path, "rb") as f:
            got.append(f.read())
    t = threading.Thread(target=drain)
    t.start()
    return t, got


def leftovers(d):
    return [n for n in os.listdir(d) if n.endswith(".part")]


def wait_for(predicate, seconds=10):
    end = time.time() + seconds
    while time.time() < end:
        if predicate():
            return True
        time.sleep(0.01)
    return False


DECODE_OUTPUTS = {
    "--report": (lambda out, inp: [DECODE, "--report", out, inp], b"<!DOCTYPE html>"),
    "--pcapng": (lambda out, inp: [DECODE, "--pcapng", out, inp], b"\x0a\x0d\x0d\x0a"),
}


def decode_hostile(option, kind):
    argv, head = DECODE_OUTPUTS[option]

    def case():
        d = temp()
        good = os.path.join(d, "good.pcap")
        capture_with_frames(good)
        if kind == "full":
            rc, _, err = run(argv("/dev/full", good), d)
            return rc == 1 and "cannot write /dev/full (No space left on device)" in err and \
                stat.S_ISCHR(os.stat("/dev/full").st_mode)
        if kind == "link":
            link, victim = planted(d)
            rc, _, err = run(argv(link, good), d)
            return rc == 1 and read(victim) == b"precious" and os.path.islink(link) and "is not followed" in err
        if kind == "mode 640":
            out = os.path.join(d, "out")
            write(out, "older")
            os.chmod(out, 0o640)
            rc, _, _ = run(argv(out, good), d)
            return rc == 0 and stat.S_IMODE(os.stat(out).st_mode) == 0o640 and read(out).startswith(head) and \
                not leftovers(d)
        if kind == "device":
            if not ROOT:
                raise Skip("device node needs root")
            out = os.path.join(d, "out")
            os.mknod(out, stat.S_IFCHR | 0o666, os.makedev(1, 3))
            rc, _, _ = run(argv(out, good), d)
            return rc == 0 and stat.S_ISCHR(os.lstat(out).st_mode) and not leftovers(d)
        if kind == "fifo":
            out = os.path.join(d, "out")
            os.mkfifo(out)
            t, got = fifo_reader(out)
            rc, _, _ = run(argv(out, good), d)
            t.join(timeout=5)
            return rc == 0 and stat.S_ISFIFO(os.lstat(out).st_mode) and got and got[0].startswith(head)
        if kind == "input":
            before = read(good)
            rc, _, err = run(argv(good, good), d)
            return rc == 1 and read(good) == before and "is one of the input files" in err
        if kind == "standard input":
            before = read(good)
            with open(good, "rb") as f:
                rc, _, err = run(argv(good, "-"), d, stdin=f)
            return rc == 1 and read(good) == before and "is one of the input files" in err
        # A quit signal while the temporary file is open: the input is a FIFO
        # whose (second) opening waits for a writer.
        sig = {"SIGINT": signal.SIGINT, "SIGTERM": signal.SIGTERM, "SIGHUP": signal.SIGHUP}[kind]
        out = os.path.join(d, "out")
        write(out, "older")
        source = os.path.join(d, "in.fifo")
        os.mkfifo(source)
        p = subprocess.Popen(argv(out, source), cwd=d, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        if option == "--report":
            # The calls are found in a first reading; the page is opened before the second.
            with open(source, "wb") as f:
                f.write(read(good))
        opened = wait_for(lambda: leftovers(d))
        time.sleep(0.05)
        p.send_signal(sig)
        try:
            p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            return False
        return opened and p.returncode == -sig and not leftovers(d) and read(out) == b"older"
    return case


def extract_quit(sig):
    def case():
        # vorn -r while a segment (a FIFO without a writer) holds the copy up.
        d = temp()
        segments(d)
        os.remove(os.path.join(d, "vorn.3"))
        os.mkfifo(os.path.join(d, "vorn.3"))
        write(os.path.join(d, "out"), "older")
        p = subprocess.Popen([VORN, "-rout"], cwd=d, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        opened = wait_for(lambda: leftovers(d))
        time.sleep(0.05)
        p.send_signal(sig)
        try:
            p.wait(timeout=5)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            return False
        return opened and p.returncode == -sig and not leftovers(d) and read(os.path.join(d, "out")) == b"older"
    return case


def live_run(d, args, cwd=None):
    p, device = idisim(d, SCENARIO_ONE_ENTRY)
    rc, out, err = run([VORN] + args, cwd or d, env={"ORVEL_IDI_DEVICE": device})
    finish(p)
    return rc, out + err


def vorn_hostile(option, kind):
    def case():
        d = temp()
        if option == "-w":
            name = os.path.join(d, "vorn.0" if kind == "mode 640" else "vorn.2")
            if kind == "mode 640":
                write(name, "older")
                os.chmod(name, 0o640)
            elif kind == "fifo":
                os.mkfifo(name)
            elif kind == "device":
                if not ROOT:
                    raise Skip("device node needs root")
                os.mknod(name, stat.S_IFCHR | 0o666, os.makedev(1, 7))  # /dev/full's
            rc, text = live_run(d, ["-w128"])
            if kind == "mode 640":
                return rc == 0 and stat.S_IMODE(os.stat(name).st_mode) == 0o640
            kept = stat.S_ISFIFO(os.lstat(name).st_mode) if kind == "fifo" else stat.S_ISCHR(os.lstat(name).st_mode)
            return rc == 1 and kept and "E: vorn.2 is not a regular file: the ring buffer would remove it" in text
        if option == "-r":
            segments(d)
        out = os.path.join(d, "out")
        head = {"-p": b"\xd4\xc3\xb2\xa1", "-f": b"ISDN Management Console Log", "-r": b"segment 3"}[option]
        if kind == "full":
            if option == "-r":
                rc, text, _ = run([VORN, "-r/dev/full"], d)
            else:
                rc, text = live_run(d, [option + "/dev/full"])
            message = {"-f": "E: can't write /dev/full. ERRNO=28", "-r": "ERRNO=28",
                       "-p": "Can't open capture file </dev/full>: No space left on device"}[option]
            return rc == 1 and message in text and stat.S_ISCHR(os.stat("/dev/full").st_mode)
        if kind == "mode 640":
            write(out, "older")
            os.chmod(out, 0o640)
        elif kind == "fifo":
            os.mkfifo(out)
            t, got = fifo_reader(out)
        elif kind == "device":
            if not ROOT:
                raise Skip("device node needs root")
            os.mknod(out, stat.S_IFCHR | 0o666, os.makedev(1, 3))
        if option == "-r":
            rc, _, _ = run([VORN, "-rout"], d)
        else:
            rc, _ = live_run(d, [option + out])
        if kind == "mode 640":
            return rc == 0 and stat.S_IMODE(os.stat(out).st_mode) == 0o640 and read(out).startswith(head)
        if kind == "fifo":
            t.join(timeout=5)
            return rc == 0 and stat.S_ISFIFO(os.lstat(out).st_mode) and got and got[0].startswith(head)
        return rc == 0 and stat.S_ISCHR(os.lstat(out).st_mode) and not leftovers(d)
    return case


EXTCAP = os.path.join(BUILD, "vorn-extcap")


def extcap_hostile(kind):
    def case():
        d = temp()
        out = os.path.join(d, "fifo")
        victim = None
        t = None
        if kind == "full":
            out = "/dev/full"
        elif kind == "link":
            out, victim = planted(d)
        elif kind == "mode 640":
            write(out, "older")
            os.chmod(out, 0o640)
        elif kind == "fifo":
            os.mkfifo(out)
            t, got = fifo_reader(out)
        elif kind == "device":
            if not ROOT:
                raise Skip("device node needs root")
            os.mknod(out, stat.S_IFCHR | 0o666, os.makedev(1, 3))
        p, device = idisim(d, SCENARIO_ONE_ENTRY)
        rc, _, err = run([EXTCAP, "--capture", "--extcap-interface", "vorn1", "--fifo", out], d,
                         env={"ORVEL_IDI_DEVICE": device})
        finish(p)
        if kind == "full":
            return rc == 1 and "vorn-extcap: cannot write the FIFO: /dev/full" in err
        if kind == "link":
            return rc == 1 and read(victim) == b"precious" and os.path.islink(out) and "is not followed" in err
        if kind == "missing":
            return rc == 1 and not os.path.lexists(out) and "vorn-extcap: cannot open the FIFO: " + out in err
        if kind == "mode 640":
            return rc == 0 and stat.S_IMODE(os.stat(out).st_mode) == 0o640 and \
                read(out).startswith(b"\x0a\x0d\x0d\x0a") and not leftovers(d)
        if kind == "fifo":
            t.join(timeout=5)
            return rc == 0 and stat.S_ISFIFO(os.lstat(out).st_mode) and got and got[0].startswith(b"\x0a\x0d\x0d\x0a")
        return rc == 0 and stat.S_ISCHR(os.lstat(out).st_mode)
    return case


def hostile_file_cases():
    c = []
    for option in ("--report", "--pcapng"):
        for kind in ("full", "link", "mode 640", "device", "fifo", "input", "standard input", "SIGINT", "SIGTERM",
                     "SIGHUP"):
            c.append(("vorn-decode %s: %s" % (option, kind), decode_hostile(option, kind)))
    for option in ("-f", "-p", "-r"):
        for kind in ("full", "mode 640", "device", "fifo"):
            c.append(("vorn %s: %s" % (option, kind), vorn_hostile(option, kind)))
    for kind in ("mode 640", "device", "fifo"):
        c.append(("vorn -w: %s" % kind, vorn_hostile("-w", kind)))
    for name, sig in (("SIGINT", signal.SIGINT), ("SIGTERM", signal.SIGTERM), ("SIGHUP", signal.SIGHUP)):
        c.append(("vorn -r: %s" % name, extract_quit(sig)))
    for kind in ("full", "link", "missing", "mode 640", "device", "fifo"):
        c.append(("vorn-extcap --fifo: %s" % kind, extcap_hostile(kind)))
    return c


def cases():
    c = []
    for kind in ("device", "fifo", "regular", "link"):
        c.append(("pcapng failure keeps a " + kind, pcapng_keeps(kind)))
    c.append(("pcapng success replaces the old file", pcapng_success_replaces))
    for how in ("same", "dot", "hard", "soft"):
        c.append(("pcapng output is an input (%s)" % how, pcapng_input_as_output(how)))
    for how in ("name", "path", "hard", "soft", "abs"):
        c.append(("-r into a segment (%s)" % how, extract_into_segment(how)))
    for kind in ("regular", "device"):
        c.append(("-r failure keeps a " + kind + " output", extract_failure_keeps(kind)))
    link0 = lambda d: (write(os.path.join(d, "vorn.0"), ""), os.symlink("vorn.0", os.path.join(d, "l0")))
    for args, setup in ((["-fX", "-pX"], None), (["-fX", "-p./X"], None), (["-pvorn1.txt"], None),
                        (["-w128", "-pvorn.2"], None), (["-w128", "-pl0"], link0),
                        (["-fhard", "-porig"], lambda d: (write(os.path.join(d, "orig"), ""),
                                                          os.link(os.path.join(d, "orig"), os.path.join(d, "hard"))))):
        c.append(("same file as log and capture " + " ".join(args), same_file(args, setup)))
    for option in ("-f", "-p", "-w", "-r"):
        c.append(("planted link in a sticky folder, " + option, planted_link(option)))
    c.append(("planted link in a sticky folder, --pcapng", planted_link_pcapng))
    for kind in ("directory", "fifo", "null"):
        c.append(("-@ " + kind, argument_file(kind)))
    c.append(("socket of another user", stranger_socket(False)))
    c.append(("link to a socket of another user", stranger_socket(True)))
    for kind in ("regular", "directory", "fifo", "device"):
        c.append(("device path is a " + kind, not_a_socket(kind)))
    hangs = [
        ("hold register\n", "Register", "IDI_Register"),
        ("hold register\nwait register 1\nstray reply 1000 0\n", "Register", "IDI_Register"),
        ("hold get-handles\n", "GetHandles", "IDI_GetHandles"),
        ("hold get-handles\nwait get-handles 1\nstray reply 1001 0\n", "GetHandles", "IDI_GetHandles"),
        ("hold adapter-name\n", "GetAdapterName", "IDI_GetAdapterName for adapter 1"),
        ("hold queue-read from=5 times=1\n", "QueueRead", "IDI_QueueRead"),
        ("hold queue-read from=5 times=1\nwait queue-read 5\nstray read-status 200 0\n", "QueueRead", "IDI_QueueRead"),
        ("hold send-request\n", "SendRequest", "IDI_SendRequest ASSIGN to adapter 1"),
        ("hold get-last-rc\n", "GetLastRC", "IDI_GetLastRC for adapter 1"),
        ("hold send-request from=8\n", "code=05", "IDI_SendRequest MAN_EVENT_OFF to adapter 1"),
        ("hold send-request from=9\n", "code=05", "IDI_SendRequest REMOVE to adapter 1"),
        ("hold send-request from=6\nwait send-request 6\nstray reply 1000 0\n", "code=02 id=41 payload=7f0a",
         "IDI_SendRequest MAN_EVENT_ON to adapter 1"),
    ]
    for rule, awaited, message in hangs:
        for name, signals in (("TERM", [signal.SIGTERM]), ("INT+INT", [signal.SIGINT, signal.SIGINT]),
                              ("HUP+TERM", [signal.SIGHUP, signal.SIGTERM])):
            c.append(("%s, %s" % (rule.strip().replace("\n", "; "), name), hung_driver(rule, awaited, message, signals)))
    c.append(("read never completes, TERM", read_never_completes([signal.SIGTERM])))
    c.extend(hostile_file_cases())
    return c


def main():
    all_cases = cases()
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        futures = {pool.submit(f): name for name, f in all_cases}
        for future in concurrent.futures.as_completed(futures):
            name = futures[future]
            try:
                results[name] = "survived" if future.result() else "FAILED"
            except Skip as s:
                results[name] = "skipped (%s)" % s
            except Exception as e:  # noqa: BLE001
                results[name] = "FAILED (%s)" % e
    for name, _ in all_cases:
        print("%-70s %s" % (name, results[name]))
    tried = sum(1 for r in results.values() if not r.startswith("skipped"))
    survived = sum(1 for r in results.values() if r == "survived")
    skipped = len(results) - tried
    print("cases tried: %d, survived: %d, failed: %d, skipped: %d" % (tried, survived, tried - survived, skipped))
    return 0 if survived == tried else 1


if __name__ == "__main__":
    sys.exit(main())
