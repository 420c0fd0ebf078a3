"""Builders of trace entries as the adapters deliver them, and of the capture
files (classic pcap, link type 147) that vorn -p writes and vorn-decode reads.
Shared by the benchmark generator and the fuzz seed corpus."""
import random
import struct

LINK_TYPE = 147


def entry(rtype, qualifier, body, time_stamp=0):
    """Header (time stamp, entryLength, type, qualifier), body from byte 8,
    zero padding up to the stored span (entryLength + 8 rounded up to 4)."""
    data = struct.pack("<IHBB", time_stamp & 0xFFFFFFFF, len(body), rtype, qualifier) + body
    span = (len(body) + 8 + 3) & ~3
    return data + b"\0" * (span - len(data))


def words(*values):
    return b"".join(struct.pack("<H", v & 0xFFFF) for v in values)


# --- records ---------------------------------------------------------------

def d_frame(received, frame, t=0):
    return entry(4 if received else 3, 0, words(len(frame)) + frame, t)


def b_data(received, channel, data, t=0):
    return entry(2 if received else 1, channel, words(len(data)) + data, t)


def sig_parts(message, received=True, t=0, part_size=None):
    """A signalling message as one or more type-21 parts: the assembled bytes
    are the kind word (16 received, 32 sent), an ignored word and the
    message; the last part carries kind 1 (complete)."""
    assembled = words(16 if received else 32, 0) + message
    if not part_size:
        return [entry(21, 0, words(1, len(assembled)) + assembled, t)]
    parts = [assembled[i:i + part_size] for i in range(0, len(assembled), part_size)]
    out = []
    for i, p in enumerate(parts):
        qualifier = 0 if i == 0 else 1
        kind = 1 if i == len(parts) - 1 else 0
        out.append(entry(21, qualifier, words(kind, len(p)) + p, t))
    return out


def event_part(kind, data, t=0):
    return entry(22, 0, words(kind, len(data)) + data, t)


def layer1_state(state, t=0):
    return entry(20, 0, words(state), t)


def ll(request, primitive, t=0):
    return entry(7 if request else 6, 0, words(primitive), t)


def text(s, t=0):
    return entry(24, 0, s.encode() + b"\0", t)


def task_text(task, s, t=0):
    return entry(16, 0, words(task) + s.encode() + b"\0", t)


def network(rtype, code, ch, ident, bracket, t=0):
    return entry(rtype, 0, bytes([code, ch, ident, bracket]), t)


def qpk(rtype, cls, code, ident, ch, a, bracket, b14=0, b15=0, t=0):
    return entry(rtype, 0, bytes([a, bracket, ident, ch, code, cls, b14, b15]), t)


def capi20(put, appl, command, sub, number, address, params, t=0):
    lc = 12 + len(params)
    msg = struct.pack("<HHBBHI", lc, appl, command, sub, number, address) + params
    return entry(128 if put else 129, 0, msg, t)


def capi11(put, appl, command, sub, number, params, t=0):
    lc = 8 + len(params)
    msg = struct.pack("<HHBBH", lc, appl, command, sub, number) + params
    return entry(130 if put else 131, 0, msg, t)


def register_dump(half, values, t=0):
    return entry(50, half, struct.pack("<20I", *values), t)


def eye(channel, data, t=0):
    return entry(23, channel, words(len(data)) + data, t)


def audio(channel, data, t=0):
    return entry(25, channel, words(len(data)) + data, t)


# --- signalling messages ---------------------------------------------------

def ie(key, contents):
    return bytes([key, len(contents)]) + contents


def number_ie(key, octet3, digits):
    return ie(key, bytes(octet3) + digits.encode())


def q931(cr, mtype, elements, pd=0x08):
    return bytes([pd, 1, cr & 0xFF, mtype]) + b"".join(elements)


FACILITY_ELEMENTS = [
    # ROSE invokes and results as ETSI supplementary services send them
    bytes.fromhex("91a10802016f0201210500"),
    bytes.fromhex("91a10d02013b06060400856901033000"),
    bytes.fromhex("91a10e02015202010c30060a01020a0104"),
    bytes.fromhex("91a11002015502010d30083006840431383033"),
    bytes.fromhex("91a21102016a300c02011e300730050a01048500"),
    bytes.fromhex("91a11b02015002010c30130a01030a0105a00ba3098404313830330a0102"),
    bytes.fromhex("91a1210201720201213019a11181064672616e6373a207810202a2820103820101830102"),
]


# The four kinds of the deep decode's comparison with tshark: SETUP with
# numbers, DISCONNECT, CALL PROCEEDING, FACILITY (random_signalling's picks).
FOUR_KINDS = (0, 2, 3, 4)


def random_signalling(rng, kinds=None):
    """A Q.931 message with 4 to 8 information elements; `kinds` (picks
    below) limits the messages to those, pick 3 then CALL PROCEEDING alone."""
    cr = rng.randrange(1, 128) | (0x80 if rng.random() < 0.5 else 0)
    calling = "".join(rng.choice("0123456789") for _ in range(rng.randrange(4, 12)))
    called = "".join(rng.choice("0123456789") for _ in range(rng.randrange(4, 14)))
    pick = rng.randrange(6) if kinds is None else rng.choice(kinds)
    if pick == 0:  # SETUP
        els = [ie(0x04, bytes([0x80, 0x90, 0xA3])), ie(0x18, bytes([0x81 + rng.randrange(2)])),
               number_ie(0x6C, [0x01, 0x80], calling), number_ie(0x70, [0x81], called),
               ie(0x7C, bytes([0x80, 0x90, 0xA3])), ie(0x7D, bytes([0x91, 0x81]))]
        if rng.random() < 0.5:
            els.insert(0, bytes([0xA1]))  # sending complete
        if rng.random() < 0.5:
            els.append(ie(0x6D, bytes([0x80, 0x50, 0x30])))
        return q931(cr, 0x05, els)
    if pick == 1:  # CONNECT
        return q931(cr, 0x07, [ie(0x18, bytes([0x89])), ie(0x1E, bytes([0x82, 0x88])),
                               ie(0x29, bytes([0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66])),
                               number_ie(0x4C, [0x01, 0x80], called)])
    if pick == 2:  # DISCONNECT
        return q931(cr, 0x45, [ie(0x08, bytes([0x80, 0x80 | rng.choice([16, 17, 18, 19, 21, 31, 34])])),
                               ie(0x1E, bytes([0x82, 0x88])), ie(0x28, b"busy"),
                               ie(0x1C, FACILITY_ELEMENTS[0])])
    if pick == 3:  # CALL PROCEEDING / ALERTING
        return q931(cr, rng.choice([0x02, 0x01]) if kinds is None else 0x02, [ie(0x18, bytes([0x89])), ie(0x1E, bytes([0x81, 0x82])),
                                                   ie(0x7E, b"\x04ab"), bytes([0xA1])])
    if pick == 4:  # FACILITY with ROSE content
        els = [ie(0x1C, rng.choice(FACILITY_ELEMENTS)) for _ in range(rng.randrange(2, 5))]
        els += [ie(0x28, b"aoc"), ie(0x1E, bytes([0x82, 0x88]))]
        return q931(cr, 0x62, els)
    # RELEASE COMPLETE with cause, display, user-user and facility
    return q931(cr, 0x5A, [ie(0x08, bytes([0x82, 0x90])), ie(0x28, b"bye"), ie(0x7E, b"\x04uu"),
                           ie(0x1C, rng.choice(FACILITY_ELEMENTS)), ie(0x29, bytes([0x02, 1, 2, 3, 4, 5, 6]))])


def lapd_frame(rng, message=None):
    sapi = 0 if message is not None or rng.random() < 0.8 else 63
    address = bytes([sapi << 2 | (rng.randrange(2) << 1), 0x01 | (rng.randrange(64, 127) << 1)])
    if message is None:
        return address + bytes([0x01, rng.randrange(256)])  # RR
    return address + bytes([rng.randrange(128) << 1, rng.randrange(128) << 1]) + message


def random_bytes(rng, n):
    return bytes(rng.getrandbits(8) for _ in range(n))


def realistic_mix(rng, count, start_time=1000):
    """count entries: D-channel frames, SIG messages, B-channel dumps, CAPI
    and QPK records, layer-1 states and a few others."""
    out = []
    t = start_time
    payloads = [random_bytes(rng, n) for n in (16, 30, 64, 128, 200)]
    while len(out) < count:
        t += rng.randrange(0, 40)
        r = rng.random()
        if r < 0.20:
            message = random_signalling(rng) if rng.random() < 0.6 else None
            out.append(d_frame(rng.random() < 0.5, lapd_frame(rng, message), t))
        elif r < 0.45:
            out.extend(sig_parts(random_signalling(rng), rng.random() < 0.5, t))
        elif r < 0.62:
            out.append(b_data(rng.random() < 0.5, rng.randrange(1, 3), rng.choice(payloads), t))
        elif r < 0.74:
            cmd, sub = rng.choice([(0x86, 0x80), (0x86, 0x81), (0x86, 0x82), (0x86, 0x83), (0x02, 0x80),
                                   (0x03, 0x82), (0x04, 0x80), (0x08, 0x82), (0x82, 0x81)])
            out.append(capi20(rng.random() < 0.5, rng.randrange(1, 4), cmd, sub, rng.randrange(65536),
                              0x0101 + rng.randrange(4), random_bytes(rng, rng.randrange(0, 24)), t))
        elif r < 0.86:
            kind = rng.randrange(3)
            if kind == 0:
                out.append(qpk(220, rng.choice([0x00, 0x20, 0xE0]), rng.randrange(1, 8), rng.choice([0, 0x20, 0x21, 0xE0]),
                               rng.randrange(3), rng.randrange(4), rng.randrange(32), t=t))
            elif kind == 1:
                out.append(qpk(221, rng.choice([0x00, 0x20, 0xE0]), rng.choice([0xFF, 0xFD, 0x10, 0x03]),
                               rng.choice([0x21, 0x1F, 0xFF, 0x3F]), rng.randrange(3), rng.randrange(4),
                               rng.randrange(32), rng.randrange(3), t=t))
            else:
                out.append(qpk(222, rng.choice([0x00, 0x20, 0xE0]), rng.randrange(1, 8), rng.choice([0, 0x20, 0xE0]),
                               rng.randrange(3), rng.randrange(4), rng.randrange(32), rng.randrange(8),
                               rng.randrange(4), t=t))
        elif r < 0.92:
            out.append(layer1_state(rng.randrange(11), t))
        elif r < 0.96:
            out.append(ll(rng.random() < 0.5, rng.randrange(1, 14), t))
        elif r < 0.98:
            out.append(network(rng.choice([14, 15, 201, 202]), rng.choice([0x01, 0x0F, 0xFF, 0x04]),
                               rng.randrange(3), rng.choice([0x01, 0x20, 0x3F]), rng.randrange(32), t))
        else:
            out.append(task_text(rng.randrange(20), "link established", t))
    return out[:count]


# --- capture files ---------------------------------------------------------

def capture_header():
    return struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, LINK_TYPE)


def capture_record(controller, data, seconds=0, micros=0):
    length = len(data) + 4
    return struct.pack("<IIIIHH", seconds, micros, length, length, controller, 0) + data


def write_capture(path, entries, controller=1):
    with open(path, "wb") as f:
        f.write(capture_header())
        for i, e in enumerate(entries):
            f.write(capture_record(controller, e, i // 1000, i % 1000 * 1000))
